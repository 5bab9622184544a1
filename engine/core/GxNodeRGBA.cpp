/*
 * Keeps an own and a displayed value for both colour and opacity. A setter stores both and, if the
 * node cascades, starts the propagate method, which scales the own value by the parent's displayed
 * one and passes the result down to children that implement GxRGBAProtocol. A node that does not
 * cascade still takes what its parent propagates, but the pass ends there.
 */
#include "engine/core/GxNodeRGBA.h"

#include "engine/core/GxArray.h"

namespace gx {

namespace {
constexpr uint8_t kOpaque = 255;
}  // namespace

uint8_t cascadeChannel(uint8_t parent, uint8_t own)
{
    // 255 is neutral: 255 x 128 / 255 gives 128, while 128 x 128 / 255 = 64.25 is cut to 64.
    return static_cast<uint8_t>(parent * own / 255.0);
}

GxNodeRGBA* GxNodeRGBA::create()
{
    auto* node = new GxNodeRGBA();
    return gxFinishCreate(node, node->init());
}

bool GxNodeRGBA::init()
{
    m_displayedOpacity = kOpaque;
    m_opacity = kOpaque;
    m_displayedColor = kColorWhite;
    m_color = kColorWhite;
    m_colorCascading = false;
    m_opacityCascading = false;
    return true;
}

GxRGBAProtocol* GxNodeRGBA::cascadingParent(bool (GxRGBAProtocol::*isCascading)() const) const
{
    // No parent, or one without the colour interface, gives null; the setters then propagate from
    // full opacity or white, which leaves the own value unchanged.
    auto* parent = dynamic_cast<GxRGBAProtocol*>(getParent());
    return parent != nullptr && (parent->*isCascading)() ? parent : nullptr;
}

uint8_t GxNodeRGBA::getOpacity() const
{
    return m_opacity;
}

uint8_t GxNodeRGBA::getDisplayedOpacity() const
{
    return m_displayedOpacity;
}

void GxNodeRGBA::setOpacity(uint8_t opacity)
{
    m_opacity = opacity;
    // Final for a node that does not cascade; otherwise propagateOpacity replaces it below.
    m_displayedOpacity = opacity;
    if (m_opacityCascading) {
        const GxRGBAProtocol* parent = cascadingParent(&GxRGBAProtocol::isOpacityCascading);
        propagateOpacity(parent != nullptr ? parent->getDisplayedOpacity() : kOpaque);
    }
}

void GxNodeRGBA::propagateOpacity(uint8_t parentOpacity)
{
    m_displayedOpacity = cascadeChannel(parentOpacity, m_opacity);
    if (!m_opacityCascading || getChildren() == nullptr) {
        return;
    }
    for (GxObject* child : *getChildren()) {
        if (auto* colored = dynamic_cast<GxRGBAProtocol*>(child)) {
            colored->propagateOpacity(m_displayedOpacity);
        }
    }
}

bool GxNodeRGBA::isOpacityCascading() const
{
    return m_opacityCascading;
}

void GxNodeRGBA::setOpacityCascading(bool cascading)
{
    m_opacityCascading = cascading;
}

const gxColor3B& GxNodeRGBA::getColor() const
{
    return m_color;
}

const gxColor3B& GxNodeRGBA::getDisplayedColor() const
{
    return m_displayedColor;
}

void GxNodeRGBA::setColor(const gxColor3B& color)
{
    m_color = color;
    m_displayedColor = color;
    if (m_colorCascading) {
        const GxRGBAProtocol* parent = cascadingParent(&GxRGBAProtocol::isColorCascading);
        propagateColor(parent != nullptr ? parent->getDisplayedColor() : kColorWhite);
    }
}

void GxNodeRGBA::propagateColor(const gxColor3B& parentColor)
{
    // The channels are scaled separately, so a pure red parent leaves only the red part of this
    // node's colour.
    m_displayedColor = {cascadeChannel(parentColor.r, m_color.r), cascadeChannel(parentColor.g, m_color.g),
                        cascadeChannel(parentColor.b, m_color.b)};
    if (!m_colorCascading || getChildren() == nullptr) {
        return;
    }
    for (GxObject* child : *getChildren()) {
        if (auto* colored = dynamic_cast<GxRGBAProtocol*>(child)) {
            colored->propagateColor(m_displayedColor);
        }
    }
}

bool GxNodeRGBA::isColorCascading() const
{
    return m_colorCascading;
}

void GxNodeRGBA::setColorCascading(bool cascading)
{
    m_colorCascading = cascading;
}

void GxNodeRGBA::setOpacityModifiesColor(bool /*modifies*/)
{
}

bool GxNodeRGBA::getOpacityModifiesColor() const
{
    return false;
}

}  // namespace gx
