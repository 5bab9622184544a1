/*
 * Waits by doing nothing in update, while the inherited advance counts the time.
 */
#include "engine/core/actions/GxDelayTime.h"

namespace gx {

GxDelayTime* GxDelayTime::create(float duration)
{
    auto* delay = new GxDelayTime();
    return gxFinishCreate(delay, delay->initDuration(duration));
}

GxObject* GxDelayTime::makeCopy(GxCopyZone* zone)
{
    GxDelayTime* copy = actionCopyTarget<GxDelayTime>(zone);
    GxCopyZone into{copy};
    // The base returns the object passed in the zone, so the result is this GxDelayTime.
    return GxActionInterval::makeCopy(&into);
}

void GxDelayTime::update(float /*t*/)
{
}

GxFiniteTimeAction* GxDelayTime::makeReverse()
{
    return create(getDuration());
}

}  // namespace gx
