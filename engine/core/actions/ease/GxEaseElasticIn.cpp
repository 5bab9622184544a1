/*
 * Remaps progress with a sine whose amplitude doubles with every tenth of the way. A period of 0
 * is replaced at creation, so update can divide by it.
 */
#include "engine/core/actions/ease/GxEaseElasticIn.h"

#include <cmath>

#include "engine/core/actions/ease/GxEaseElasticOut.h"

namespace gx {

GxEaseElasticIn* GxEaseElasticIn::create(GxActionInterval* inner, float period)
{
    auto* ease = new GxEaseElasticIn();
    return gxFinishCreate(ease, ease->initWithPeriod(inner, usablePeriod(period)));
}

GxObject* GxEaseElasticIn::makeCopy(GxCopyZone* zone)
{
    GxEaseElasticIn* copy = copyEase<GxEaseElasticIn>(zone);
    // copyEase carries just the inner action, so the period is set afterwards.
    copy->setPeriod(getPeriod());
    return copy;
}

void GxEaseElasticIn::update(float t)
{
    // With a period of 0.3 the formula gives about -0.0005 at t = 0, so the ends bypass it.
    if (t == 0.0f || t == 1.0f) {
        updateInner(t);
        return;
    }
    const float u = t - 1.0f;
    updateInner(-std::pow(2.0f, 10.0f * u) * swing(u, getPeriod()));
}

GxFiniteTimeAction* GxEaseElasticIn::makeReverse()
{
    return reverseAround([this](GxActionInterval* inner) { return GxEaseElasticOut::create(inner, getPeriod()); });
}

}  // namespace gx
