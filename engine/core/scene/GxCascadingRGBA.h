// GxCascadingRGBA gives a node class the colour interface: an own colour and opacity, the
// displayed values that combine them with what a cascading parent passes down, and the switches
// that pass the displayed values on to the children. Colour nodes and colour layers are this
// template over their node base, so both cascade by the same rules and into each other.
// Cascading is push-based: displayed values change only when setColor/setOpacity is called on
// the node or its parent propagates to it; adding a child or switching cascading on pushes
// nothing by itself.
#pragma once

#include <cstdint>

#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/core/math/gxColor.h"

namespace gx {

class GxNode;

constexpr uint8_t kOpacityOpaque = 255;

// One channel of a cascaded colour or opacity: parent x own / 255, truncated.
uint8_t cascadeChannel(uint8_t parent, uint8_t own);
gxColor3B cascadeColor(const gxColor3B& parent, const gxColor3B& own);
// What the node's parent passes down: its displayed value when it has the colour interface and
// cascades that property, else opaque and white.
uint8_t inheritedOpacity(const GxNode& node);
gxColor3B inheritedColor(const GxNode& node);
// Propagates the value to every child that has the colour interface, in child order.
void passOpacityToChildren(const GxNode& node, uint8_t opacity);
void passColorToChildren(const GxNode& node, const gxColor3B& color);

template <class NodeBase>
class GxCascadingRGBA : public NodeBase, public GxRGBAProtocol {
public:
    uint8_t getOpacity() const override { return m_opacity; }
    uint8_t getDisplayedOpacity() const override { return m_displayedOpacity; }
    // Own := displayed := the opacity; with cascading on, it is then combined with the parent's.
    void setOpacity(uint8_t opacity) override
    {
        m_opacity = opacity;
        m_displayedOpacity = opacity;
        if (m_opacityCascading) {
            propagateOpacity(inheritedOpacity(*this));
        }
    }
    void propagateOpacity(uint8_t parentOpacity) override
    {
        m_displayedOpacity = cascadeChannel(parentOpacity, m_opacity);
        if (m_opacityCascading) {
            passOpacityToChildren(*this, m_displayedOpacity);
        }
    }
    bool isOpacityCascading() const override { return m_opacityCascading; }
    void setOpacityCascading(bool cascading) override { m_opacityCascading = cascading; }

    const gxColor3B& getColor() const override { return m_color; }
    const gxColor3B& getDisplayedColor() const override { return m_displayedColor; }
    void setColor(const gxColor3B& color) override
    {
        m_color = color;
        m_displayedColor = color;
        if (m_colorCascading) {
            propagateColor(inheritedColor(*this));
        }
    }
    void propagateColor(const gxColor3B& parentColor) override
    {
        m_displayedColor = cascadeColor(parentColor, m_color);
        if (m_colorCascading) {
            passColorToChildren(*this, m_displayedColor);
        }
    }
    bool isColorCascading() const override { return m_colorCascading; }
    void setColorCascading(bool cascading) override { m_colorCascading = cascading; }

    // Ignored here; premultiplying subclasses override both.
    void setOpacityModifiesColor(bool /*modifies*/) override {}
    bool getOpacityModifiesColor() const override { return false; }

protected:
    // Opaque white with cascading off (initialisers).
    void resetColorAndOpacity()
    {
        storeColorAndOpacity(kColorWhite, kOpacityOpaque);
        setOpacityCascading(false);
        setColorCascading(false);
    }
    // Own and displayed values at once, without cascading anything (initialisers).
    void storeColorAndOpacity(const gxColor3B& color, uint8_t opacity)
    {
        m_color = color;
        m_displayedColor = color;
        m_opacity = opacity;
        m_displayedOpacity = opacity;
    }

private:
    uint8_t m_displayedOpacity = kOpacityOpaque;
    uint8_t m_opacity = kOpacityOpaque;
    gxColor3B m_displayedColor = kColorWhite;
    gxColor3B m_color = kColorWhite;
    bool m_opacityCascading = false;
    bool m_colorCascading = false;
};

}  // namespace gx
