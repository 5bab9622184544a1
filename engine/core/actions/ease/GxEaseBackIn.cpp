/*
 * Remaps progress with a cubic that dips below 0 first, so the inner action backs up before it
 * heads for its end.
 */
#include "engine/core/actions/ease/GxEaseBackIn.h"

#include "engine/core/actions/ease/GxEaseBackOut.h"

namespace gx {

namespace {
// How far the curve backs up: about 10 % of the way.
constexpr float kBackOvershoot = 1.70158f;
// One more than the overshoot, so the curve reaches 1 at t = 1.
constexpr float kBackOvershootPlusOne = 2.70158f;
}  // namespace

GxEaseBackIn* GxEaseBackIn::create(GxActionInterval* inner)
{
    auto* ease = new GxEaseBackIn();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxEaseBackIn::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxEaseBackIn>(zone);
}

void GxEaseBackIn::update(float t)
{
    // At t = 0.5 this is 0.25 x (1.35079 - 1.70158), about -0.088.
    updateInner(t * t * (kBackOvershootPlusOne * t - kBackOvershoot));
}

GxFiniteTimeAction* GxEaseBackIn::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxEaseBackOut::create(inner); });
}

}  // namespace gx
