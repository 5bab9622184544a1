/*
 * Maps progress straight to opacity and keeps no state of its own, so the opacity the node had
 * before the fade plays no part.
 */
#include "engine/core/actions/interval/GxFadeIn.h"

#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

GxFadeIn* GxFadeIn::create(float duration)
{
    auto* action = new GxFadeIn();
    return gxFinishCreate(action, action->initDuration(duration));
}

GxObject* GxFadeIn::makeCopy(GxCopyZone* zone)
{
    GxFadeIn* copy = actionCopyTarget<GxFadeIn>(zone);
    GxCopyZone into{copy};
    return GxActionInterval::makeCopy(&into);
}

void GxFadeIn::update(float t)
{
    // Half way, 127.5 is truncated to 127.
    setTargetOpacity(this, 255.0f * t);
}

GxFiniteTimeAction* GxFadeIn::makeReverse()
{
    return GxFadeOut::create(getDuration());
}

}  // namespace gx
