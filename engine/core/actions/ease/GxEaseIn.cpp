/*
 * Raises the progress to the rate, so a rate above 1 makes the inner action start slowly.
 */
#include "engine/core/actions/ease/GxEaseIn.h"

#include <cmath>

namespace gx {

GxEaseIn* GxEaseIn::create(GxActionInterval* inner, float rate)
{
    auto* ease = new GxEaseIn();
    return gxFinishCreate(ease, ease->initWithRate(inner, rate));
}

GxObject* GxEaseIn::makeCopy(GxCopyZone* zone)
{
    GxEaseIn* copy = copyEase<GxEaseIn>(zone);
    copy->setRate(getRate());
    return copy;
}

void GxEaseIn::update(float t)
{
    updateInner(std::pow(t, getRate()));
}

GxFiniteTimeAction* GxEaseIn::makeReverse()
{
    // The reverse takes the inverse rate: 2 becomes 0.5, which bends the curve the other way.
    return reverseAround([this](GxActionInterval* inner) { return GxEaseIn::create(inner, 1.0f / getRate()); });
}

}  // namespace gx
