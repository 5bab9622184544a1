/*
 * Remaps progress with a cubic that rises above 1 and then settles back to it. It is the
 * GxEaseBackIn curve turned around, and each of the two eases reverses into the other.
 */
#include "engine/core/actions/ease/GxEaseBackOut.h"

#include "engine/core/actions/ease/GxEaseBackIn.h"

namespace gx {

namespace {
// How far the curve backs up: about 10 % of the way.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;
}  // namespace

GxEaseBackOut* GxEaseBackOut::create(GxActionInterval* inner)
{
    auto* ease = new GxEaseBackOut();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxEaseBackOut::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxEaseBackOut>(zone);
}

void GxEaseBackOut::update(float t)
{
    const float u = t - 1.0f;
    // At t = 0.5, u is -0.5 and the result is 0.25 x (-1.35079 + 1.70158) + 1, about 1.088.
    updateInner(u * u * (kBackOvershootPlusOne * u + kBackOvershoot) + 1.0f);
}

GxFiniteTimeAction* GxEaseBackOut::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxEaseBackIn::create(inner); });
}

}  // namespace gx
