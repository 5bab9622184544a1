/*
 * Raises the progress to one over the rate, so a rate above 1 makes the inner action start fast
 * and slow down.
 */
#include "engine/core/actions/ease/GxEaseOut.h"

#include <cmath>

namespace gx {

GxEaseOut* GxEaseOut::create(GxActionInterval* inner, float rate)
{
    auto* ease = new GxEaseOut();
    return gxFinishCreate(ease, ease->initWithRate(inner, rate));
}

GxObject* GxEaseOut::makeCopy(GxCopyZone* zone)
{
    GxEaseOut* copy = copyEase<GxEaseOut>(zone);
    copy->setRate(getRate());
    return copy;
}

void GxEaseOut::update(float t)
{
    // With rate 2, t = 0.25 already gives 0.5.
    updateInner(std::pow(t, 1.0f / getRate()));
}

GxFiniteTimeAction* GxEaseOut::makeReverse()
{
    return reverseAround([this](GxActionInterval* inner) { return GxEaseOut::create(inner, 1.0f / getRate()); });
}

}  // namespace gx
