/*
 * Hides the target when updated. Hide and show are each built without state, so the reverse makes
 * the node visible even if it was hidden before.
 */
#include "engine/core/actions/GxHide.h"

#include "engine/core/actions/GxShow.h"
#include "engine/core/scene/GxNode.h"

namespace gx {

GxHide* GxHide::create()
{
    return gxFinishCreate(new GxHide(), true);
}

GxObject* GxHide::makeCopy(GxCopyZone* zone)
{
    GxHide* copy = actionCopyTarget<GxHide>(zone);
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
