/*
 * Swings with growing amplitude in the first half and with fading amplitude in the second, each at
 * half height. Creation stores a period of 0 as given, and update replaces it.
 */
#include "engine/core/actions/ease/GxEaseElasticInOut.h"

#include <cmath>

namespace gx {

namespace {
// The in-out ease's period for a period of 0 is the default one stretched by this factor.
constexpr float kInOutPeriodFactor = 1.5f;
}  // namespace

GxEaseElasticInOut* GxEaseElasticInOut::create(GxActionInterval* inner, float period)
{
    auto* ease = new GxEaseElasticInOut();
    return gxFinishCreate(ease, ease->initWithPeriod(inner, period));
}

GxObject* GxEaseElasticInOut::makeCopy(GxCopyZone* zone)
{
    GxEaseElasticInOut* copy = copyEase<GxEaseElasticInOut>(zone);
    // A copy made while the period is still 0 carries the 0 and replaces it on its own first step
    // that needs it.
    copy->setPeriod(getPeriod());
    return copy;
}

void GxEaseElasticInOut::update(float t)
{
    if (t == 0.0f || t == 1.0f) {
        updateInner(t);
        return;
    }
    if (getPeriod() == 0.0f) {
        // Has to come before swing, which divides by the period.
        setPeriod(kElasticDefaultPeriod * kInOutPeriodFactor);
    }
    const float u = 2.0f * t - 1.0f;
    if (u < 0.0f) {
        updateInner(-0.5f * std::pow(2.0f, 10.0f * u) * swing(u, getPeriod()));
    } else {
        // At t = 0.5, u is 0 and swing gives -1, so the result is 0.5, the value the first branch
        // approaches.
        updateInner(std::pow(2.0f, -10.0f * u) * swing(u, getPeriod()) * 0.5f + 1.0f);
    }
}

GxFiniteTimeAction* GxEaseElasticInOut::makeReverse()
{
    return reverseAround([this](GxActionInterval* inner) { return GxEaseElasticInOut::create(inner, getPeriod()); });
}

}  // namespace gx
