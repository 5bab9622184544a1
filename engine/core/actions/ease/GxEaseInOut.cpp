/*
 * Applies the power curve to the first half of the progress and its mirror image to the second.
 * This symmetry lets the reverse keep the rate.
 */
#include "engine/core/actions/ease/GxEaseInOut.h"

#include <cmath>

namespace gx {

GxEaseInOut* GxEaseInOut::create(GxActionInterval* inner, float rate)
{
    auto* ease = new GxEaseInOut();
    return gxFinishCreate(ease, ease->initWithRate(inner, rate));
}

GxObject* GxEaseInOut::makeCopy(GxCopyZone* zone)
{
    GxEaseInOut* copy = copyEase<GxEaseInOut>(zone);
    copy->setRate(getRate());
    return copy;
}

void GxEaseInOut::update(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f) {
        // With rate 2, t = 0.25 gives 0.125 here, and t = 0.75 gives 0.875 in the other branch.
        updateInner(0.5f * std::pow(u, getRate()));
    } else {
        updateInner(1.0f - 0.5f * std::pow(2.0f - u, getRate()));
    }
}

GxFiniteTimeAction* GxEaseInOut::makeReverse()
{
    return reverseAround([this](GxActionInterval* inner) { return GxEaseInOut::create(inner, getRate()); });
}

}  // namespace gx
