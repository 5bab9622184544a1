/*
 * Feeds the shared bounce curve straight to the inner action and reverses into a GxEaseBounceIn.
 */
#include "engine/core/actions/ease/GxEaseBounceOut.h"

#include "engine/core/actions/ease/GxEaseBounceIn.h"

namespace gx {

GxEaseBounceOut* GxEaseBounceOut::create(GxActionInterval* inner)
{
    auto* ease = new GxEaseBounceOut();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxEaseBounceOut::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxEaseBounceOut>(zone);
}

void GxEaseBounceOut::update(float t)
{
    // The curve first reaches 1 at t = 1 / 2.75, about 0.364, then dips to 0.75, 0.9375 and
    // 0.984375.
    updateInner(bounceCurve(t));
}

GxFiniteTimeAction* GxEaseBounceOut::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxEaseBounceIn::create(inner); });
}

}  // namespace gx
