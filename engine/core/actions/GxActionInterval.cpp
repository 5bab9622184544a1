/*
 * Turns frame time into progress: a start rewinds the clock, and later advances add dt and hand
 * update a value from 0 to 1. Finishing is judged on elapsed time alone.
 */
#include "engine/core/actions/GxActionInterval.h"

#include <algorithm>

namespace gx {

bool GxActionInterval::initDuration(float duration)
{
    setDuration(duration == 0.0f ? kActionMinimumDuration : duration);
    m_elapsed = 0.0f;
    m_firstTick = true;
    return true;
}

GxObject* GxActionInterval::makeCopy(GxCopyZone* zone)
{
    GxActionInterval* copy = actionCopyTarget<GxActionInterval>(zone);
    GxCopyZone into{copy};
    GxAction::makeCopy(&into);
    copy->initDuration(getDuration());
    return copy;
}

bool GxActionInterval::hasFinished()
{
    return m_elapsed >= getDuration();
}

void GxActionInterval::startOnTarget(GxNode* target)
{
    GxFiniteTimeAction::startOnTarget(target);
    m_elapsed = 0.0f;
    m_firstTick = true;
}

void GxActionInterval::advance(float dt)
{
    // With a duration of 2 and frames of 0.5, successive calls give progress 0, 0.25, 0.5, so a
    // long frame before the first step skips none of the change.
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    const float progress = m_elapsed / std::max(getDuration(), kActionMinimumDuration);
    update(progress >= 1.0f ? 1.0f : (progress > 0.0f ? progress : 0.0f));
}

GxFiniteTimeAction* GxActionInterval::makeReverse()
{
    return nullptr;
}

}  // namespace gx
