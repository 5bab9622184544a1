/*
 * Joins two half-height back curves at the midpoint. The curve is symmetric about its middle, so
 * the reverse uses the same ease.
 */
#include "engine/core/actions/ease/GxEaseBackInOut.h"

namespace gx {

namespace {
// The back overshoot 1.70158 scaled by 1.525.
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;
}  // namespace

GxEaseBackInOut* GxEaseBackInOut::create(GxActionInterval* inner)
{
    auto* ease = new GxEaseBackInOut();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxEaseBackInOut::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxEaseBackInOut>(zone);
}

void GxEaseBackInOut::update(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f) {
        // At t = 0.25, u is 0.5 and the result is 0.25 x (1.7975 - 2.5949) x 0.5, about -0.1.
        updateInner(u * u * (kBackInOutOvershootPlusOne * u - kBackInOutOvershoot) * 0.5f);
    } else {
        // At t = 0.5, w is -1 and the result is 0.5, where the first branch also ends.
        const float w = u - 2.0f;
        updateInner(w * w * (kBackInOutOvershootPlusOne * w + kBackInOutOvershoot) * 0.5f + 1.0f);
    }
}

GxFiniteTimeAction* GxEaseBackInOut::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxEaseBackInOut::create(inner); });
}

}  // namespace gx
