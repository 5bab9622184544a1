/*
 * Carries colour and opacity down the node tree, one level per call. A node reads what it inherits
 * from its parent's displayed values, which already include the ancestors' share, and hands its
 * own result to its children. Deeper levels are reached because a child's propagate call passes
 * the value on when that child cascades.
 */
#include "engine/core/scene/GxCascadingRGBA.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxNode.h"

namespace gx {

namespace {

// The parent's colour interface when the parent cascades the given property, else null.
const GxRGBAProtocol* cascadingParent(const GxNode& node, bool (GxRGBAProtocol::*isCascading)() const)
{
    const auto* parent = dynamic_cast<const GxRGBAProtocol*>(node.getParent());
    return parent != nullptr && (parent->*isCascading)() ? parent : nullptr;
}

// Children without the colour interface are skipped, and nothing below them is reached through
// this walk.
template <class Propagate>
void forEachColoredChild(const GxNode& node, Propagate propagate)
{
    if (node.getChildren() == nullptr) {
        return;
    }
    for (GxObject* child : *node.getChildren()) {
        if (auto* colored = dynamic_cast<GxRGBAProtocol*>(child)) {
            propagate(colored);
        }
    }
}

}  // namespace

// The product is formed as an int, so 255 x 255 does not overflow. 128 and 128 give 64.25, stored
// as 64, while a parent of 255 leaves the own value unchanged.
uint8_t cascadeChannel(uint8_t parent, uint8_t own)
{
    return static_cast<uint8_t>(parent * own / 255.0);
}

gxColor3B cascadeColor(const gxColor3B& parent, const gxColor3B& own)
{
    return {cascadeChannel(parent.r, own.r), cascadeChannel(parent.g, own.g), cascadeChannel(parent.b, own.b)};
}

uint8_t inheritedOpacity(const GxNode& node)
{
    const GxRGBAProtocol* parent = cascadingParent(node, &GxRGBAProtocol::isOpacityCascading);
    return parent != nullptr ? parent->getDisplayedOpacity() : kOpacityOpaque;
}

gxColor3B inheritedColor(const GxNode& node)
{
    const GxRGBAProtocol* parent = cascadingParent(node, &GxRGBAProtocol::isColorCascading);
    return parent != nullptr ? parent->getDisplayedColor() : kColorWhite;
}

void passOpacityToChildren(const GxNode& node, uint8_t opacity)
{
    forEachColoredChild(node, [opacity](GxRGBAProtocol* child) { child->propagateOpacity(opacity); });
}

void passColorToChildren(const GxNode& node, const gxColor3B& color)
{
    forEachColoredChild(node, [&color](GxRGBAProtocol* child) { child->propagateColor(color); });
}

}  // namespace gx
