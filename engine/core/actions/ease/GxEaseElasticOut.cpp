/*
 * Remaps progress to 1 plus a sine whose amplitude halves with every tenth of the way. A period of
 * 0 is replaced at creation, before update can divide by it.
 */
#include "engine/core/actions/ease/GxEaseElasticOut.h"

#include <cmath>

#include "engine/core/actions/ease/GxEaseElasticIn.h"

namespace gx {

GxEaseElasticOut* GxEaseElasticOut::create(GxActionInterval* inner, float period)
{
    auto* ease = new GxEaseElasticOut();
    return gxFinishCreate(ease, ease->initWithPeriod(inner, usablePeriod(period)));
}

GxObject* GxEaseElasticOut::makeCopy(GxCopyZone* zone)
{
    GxEaseElasticOut* copy = copyEase<GxEaseElasticOut>(zone);
    // The period is not part of what copyEase carries.
    copy->setPeriod(getPeriod());
    return copy;
}

void GxEaseElasticOut::update(float t)
{
    // With a period of 0.3 the formula gives about 1.0005 at t = 1, so the exact end is passed
    // instead.
    if (t == 0.0f || t == 1.0f) {
        updateInner(t);
        return;
    }
    updateInner(std::pow(2.0f, -10.0f * t) * swing(t, getPeriod()) + 1.0f);
}

GxFiniteTimeAction* GxEaseElasticOut::makeReverse()
{
    return reverseAround([this](GxActionInterval* inner) { return GxEaseElasticIn::create(inner, getPeriod()); });
}

}  // namespace gx
