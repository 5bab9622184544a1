/*
 * Applies the effect in one update(1) and reports finished at once, so the manager stepping it
 * removes it after that step.
 */
#include "engine/core/actions/GxActionInstant.h"

namespace gx {

GxObject* GxActionInstant::makeCopy(GxCopyZone* zone)
{
    GxActionInstant* copy = actionCopyTarget<GxActionInstant>(zone);
    // Hands the same object on, so the base fills it in.
    GxCopyZone into{copy};
    GxAction::makeCopy(&into);
    return copy;
}

bool GxActionInstant::hasFinished()
{
    return true;
}

void GxActionInstant::advance(float /*dt*/)
{
    update(1.0f);
}

void GxActionInstant::update(float /*t*/)
{
}

GxFiniteTimeAction* GxActionInstant::makeReverse()
{
    auto* reverse = static_cast<GxFiniteTimeAction*>(copy());
    reverse->autorelease();
    return reverse;
}

}  // namespace gx
