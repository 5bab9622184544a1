/*
 * Sets opacity from the progress that remains, whatever the node had before; with no fields of its
 * own, the class leaves copying to the base.
 */
#include "engine/core/actions/interval/GxFadeOut.h"

#include "engine/core/actions/interval/GxFadeIn.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

GxFadeOut* GxFadeOut::create(float duration)
{
    auto* action = new GxFadeOut();
    return gxFinishCreate(action, action->initDuration(duration));
}

GxObject* GxFadeOut::makeCopy(GxCopyZone* zone)
{
    GxFadeOut* copy = actionCopyTarget<GxFadeOut>(zone);
    GxCopyZone into{copy};
    return GxActionInterval::makeCopy(&into);
}

void GxFadeOut::update(float t)
{
    // At t = 0.25 this is 191.25, which is set as 191.
    setTargetOpacity(this, 255.0f * (1.0f - t));
}

GxFiniteTimeAction* GxFadeOut::makeReverse()
{
    return GxFadeIn::create(getDuration());
}

}  // namespace gx
