/*
 * Manages the references a two-part action holds on its parts, and writes opacity to an action's
 * target. Opacity passes through a clamp to 0..255 first and is dropped when the target takes no
 * colour.
 */
#include "engine/core/actions/gxActionParts.h"

#include "engine/core/scene/GxNode.h"
#include "engine/core/scene/GxRGBAProtocol.h"

namespace gx {

namespace {
constexpr float kChannelMax = 255.0f;
}  // namespace

GxActionPair::~GxActionPair()
{
    gxSafeRelease(m_parts[0]);
    gxSafeRelease(m_parts[1]);
}

void GxActionPair::set(GxFiniteTimeAction* first, GxFiniteTimeAction* second)
{
    // Both new parts are retained before the old ones are released, so a part already in the pair
    // survives being set again.
    gxSafeRetain(first);
    gxSafeRetain(second);
    gxSafeRelease(m_parts[0]);
    gxSafeRelease(m_parts[1]);
    m_parts[0] = first;
    m_parts[1] = second;
}

GxFiniteTimeAction* GxActionPair::copyPart(GxFiniteTimeAction* part)
{
    return part != nullptr ? static_cast<GxFiniteTimeAction*>(part->copy()) : nullptr;
}

uint8_t actionChannelByte(float value)
{
    // The negated test also sends NaN to 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= kChannelMax) {
        return static_cast<uint8_t>(kChannelMax);
    }
    // The fraction is cut off: 254.9 becomes 254.
    return static_cast<uint8_t>(static_cast<int>(value));
}

GxRGBAProtocol* colorTargetOf(const GxAction* action)
{
    return dynamic_cast<GxRGBAProtocol*>(action->getTarget());
}

void setTargetOpacity(const GxAction* action, float value)
{
    GxRGBAProtocol* color = colorTargetOf(action);
    if (color != nullptr) {
        color->setOpacity(actionChannelByte(value));
    }
}

}  // namespace gx
