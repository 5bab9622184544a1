/*
 * Finishes at once and changes nothing: its step methods are empty, and copying or reversing it
 * gives just another ExtraAction.
 */
#include "engine/core/actions/ExtraAction.h"

namespace gx {

ExtraAction* ExtraAction::create()
{
    return gxFinishCreate(new ExtraAction(), true);
}

GxObject* ExtraAction::makeCopy(GxCopyZone* zone)
{
    return actionCopyTarget<ExtraAction>(zone);
}

bool ExtraAction::hasFinished()
{
    return true;
}

void ExtraAction::advance(float /*dt*/)
{
}

void ExtraAction::update(float /*t*/)
{
}

GxFiniteTimeAction* ExtraAction::makeReverse()
{
    return create();
}

}  // namespace gx
