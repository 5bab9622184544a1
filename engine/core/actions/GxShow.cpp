/*
 * Makes the target node visible on each update, whatever the progress value, and does nothing
 * while no target is set; a copy carries just what the instant base copies.
 */
#include "engine/core/actions/GxShow.h"

#include "engine/core/actions/GxHide.h"
#include "engine/core/scene/GxNode.h"

namespace gx {

GxShow* GxShow::create()
{
    return gxFinishCreate(new GxShow(), true);
}

GxObject* GxShow::makeCopy(GxCopyZone* zone)
{
    GxShow* copy = actionCopyTarget<GxShow>(zone);
    GxCopyZone into{copy};
    GxActionInstant::makeCopy(&into);
    return copy;
}

void GxShow::update(float /*t*/)
{
    if (getTarget() != nullptr) {
        getTarget()->setVisible(true);
    }
}

GxFiniteTimeAction* GxShow::makeReverse()
{
    return GxHide::create();
}

}  // namespace gx
