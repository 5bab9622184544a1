// GxNodeRGBA is the node that carries a colour and an opacity and can pass them down its subtree:
// sprites, labels and menu items derive from it. Cascading is push-based: displayed values change
// only when setColor/setOpacity is called on the node or its parent propagates to it; adding a
// child or switching cascading on pushes nothing by itself.
#pragma once

#include <cstdint>

#include "engine/core/GxNode.h"
#include "engine/core/GxRGBAProtocol.h"

namespace gx {

class GxNodeRGBA : public GxNode, public GxRGBAProtocol {
public:
    GxNodeRGBA() = default;
    static GxNodeRGBA* create();
    bool init() override;

    uint8_t getOpacity() const override;
    uint8_t getDisplayedOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    void propagateOpacity(uint8_t parentOpacity) override;
    bool isOpacityCascading() const override;
    void setOpacityCascading(bool cascading) override;
    const gxColor3B& getColor() const override;
    const gxColor3B& getDisplayedColor() const override;
    void setColor(const gxColor3B& color) override;
    void propagateColor(const gxColor3B& parentColor) override;
    bool isColorCascading() const override;
    void setColorCascading(bool cascading) override;
    // A plain colour node ignores it; premultiplying subclasses override both.
    void setOpacityModifiesColor(bool modifies) override;
    bool getOpacityModifiesColor() const override;

private:
    // The parent's colour interface when the parent cascades the given property, else null.
    GxRGBAProtocol* cascadingParent(bool (GxRGBAProtocol::*isCascading)() const) const;

    uint8_t m_displayedOpacity = 255;
    uint8_t m_opacity = 255;
    gxColor3B m_displayedColor = kColorWhite;
    gxColor3B m_color = kColorWhite;
    bool m_colorCascading = false;
    bool m_opacityCascading = false;
};

// One channel of a cascaded colour or opacity: parent x own / 255, truncated.
uint8_t cascadeChannel(uint8_t parent, uint8_t own);

}  // namespace gx
