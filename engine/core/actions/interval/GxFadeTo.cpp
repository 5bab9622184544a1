/*
 * Interpolates between the opacity read from the node in startOnTarget and a fixed goal. Both ends
 * are bytes, but the difference between them is signed, so a fade can go down as well as up.
 */
#include "engine/core/actions/interval/GxFadeTo.h"

#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

GxFadeTo* GxFadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new GxFadeTo();
    return gxFinishCreate(action, action->initFade(duration, opacity));
}

bool GxFadeTo::initFade(float duration, uint8_t opacity)
{
    m_toOpacity = opacity;
    return initDuration(duration);
}

GxObject* GxFadeTo::makeCopy(GxCopyZone* zone)
{
    GxFadeTo* copy = actionCopyTarget<GxFadeTo>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    copy->initFade(getDuration(), m_toOpacity);
    return copy;
}

void GxFadeTo::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    // colorTargetOf finds the node through the action, so the base start has to come first.
    GxRGBAProtocol* color = colorTargetOf(this);
    if (color != nullptr) {
        m_fromOpacity = color->getOpacity();
    }
}

void GxFadeTo::update(float t)
{
    const int difference = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
    // From 200 to 50 the difference is -150, and t = 0.5 gives 125.
    setTargetOpacity(this, m_fromOpacity + t * static_cast<float>(difference));
}

}  // namespace gx
