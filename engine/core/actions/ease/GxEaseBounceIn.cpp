/*
 * Mirrors the shared bounce curve in both time and value, so the small bounces come first and the
 * long run to the end comes last.
 */
#include "engine/core/actions/ease/GxEaseBounceIn.h"

#include "engine/core/actions/ease/GxEaseBounceOut.h"

namespace gx {

GxEaseBounceIn* GxEaseBounceIn::create(GxActionInterval* inner)
{
    auto* ease = new GxEaseBounceIn();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxEaseBounceIn::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxEaseBounceIn>(zone);
}

void GxEaseBounceIn::update(float t)
{
    // At t = 0.5, bounceCurve(0.5) is 0.765625, so the inner action gets 0.234375.
    updateInner(1.0f - bounceCurve(1.0f - t));
}

GxFiniteTimeAction* GxEaseBounceIn::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxEaseBounceOut::create(inner); });
}

}  // namespace gx
