/*
 * Makes its target invisible whenever update runs, whatever the progress; with no target it does
 * nothing, and its reverse is a GxShow.
 */
#include "engine/core/GxHide.h"

#include "engine/core/GxShow.h"
#include "engine/core/GxNode.h"

namespace gx {

GxHide* GxHide::create()
{
    return gxFinishCreate(new GxHide(), true);
}

GxObject* GxHide::makeCopy(GxCopyZone* zone)
{
    GxHide* copy = actionCopyTarget<GxHide>(zone);
    // This zone carries the copy, so the base class fills that same object.
    GxCopyZone into{copy};
    GxActionInstant::makeCopy(&into);
    return copy;
}

void GxHide::update(float /*t*/)
{
    if (getTarget() != nullptr) {
        getTarget()->setVisible(false);
    }
}

GxFiniteTimeAction* GxHide::makeReverse()
{
    return GxShow::create();
}

}  // namespace gx
