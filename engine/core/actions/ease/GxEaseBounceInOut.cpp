/*
 * Fits the mirrored bounce curve into the first half of the progress and the plain one into the
 * second, each at half height.
 */
#include "engine/core/actions/ease/GxEaseBounceInOut.h"

namespace gx {

GxEaseBounceInOut* GxEaseBounceInOut::create(GxActionInterval* inner)
{
    auto* ease = new GxEaseBounceInOut();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxEaseBounceInOut::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxEaseBounceInOut>(zone);
}

void GxEaseBounceInOut::update(float t)
{
    if (t < 0.5f) {
        // At t = 0.25 this is (1 - bounceCurve(0.5)) x 0.5 = (1 - 0.765625) x 0.5, about 0.117.
        updateInner((1.0f - bounceCurve(1.0f - 2.0f * t)) * 0.5f);
    } else {
        updateInner(bounceCurve(2.0f * t - 1.0f) * 0.5f + 0.5f);
    }
}

GxFiniteTimeAction* GxEaseBounceInOut::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxEaseBounceInOut::create(inner); });
}

}  // namespace gx
