/*
 * Reuses the fields and the update of GxScaleTo by storing factors where that class holds goal
 * scales, and by replacing the deltas at the start.
 */
#include "engine/core/actions/interval/GxScaleBy.h"

namespace gx {

GxScaleBy* GxScaleBy::create(float duration, float factor)
{
    return createWithScales(duration, factor, factor);
}

GxScaleBy* GxScaleBy::createWithScales(float duration, float factorX, float factorY)
{
    auto* action = new GxScaleBy();
    return gxFinishCreate(action, action->initScale(duration, factorX, factorY));
}

GxObject* GxScaleBy::makeCopy(GxCopyZone* zone)
{
    GxScaleBy* copy = actionCopyTarget<GxScaleBy>(zone);
    GxCopyZone into{copy};
    return GxScaleTo::makeCopy(&into);
}

void GxScaleBy::startOnTarget(GxNode* target)
{
    // The base start records the node's scales but computes deltas as if the factors were goals,
    // so both deltas are set again below. From scale 2 with factor 1.5 the delta is 3 - 2 = 1.
    GxScaleTo::startOnTarget(target);
    // The end scales hold the factors.
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

GxFiniteTimeAction* GxScaleBy::makeReverse()
{
    return createWithScales(getDuration(), 1.0f / m_endScaleX, 1.0f / m_endScaleY);
}

}  // namespace gx
