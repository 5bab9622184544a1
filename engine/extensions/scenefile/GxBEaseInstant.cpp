/*
 * Feeds the inner action a step instead of a ramp, so it never sees a fraction.
 */
#include "engine/extensions/scenefile/GxBEaseInstant.h"

namespace gx::extension {

GxBEaseInstant* GxBEaseInstant::create(GxActionInterval* inner)
{
    auto* ease = new GxBEaseInstant();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

GxObject* GxBEaseInstant::makeCopy(GxCopyZone* zone)
{
    return copyEase<GxBEaseInstant>(zone);
}

void GxBEaseInstant::update(float t)
{
    // At t = 0 this already passes 1; -0.1 passes 0.
    updateInner(t < 0.0f ? 0.0f : 1.0f);
}

}  // namespace gx::extension
