/*
 * Detaches the target from its parent in a single update, carrying the cleanup flag into copies
 * and reverses.
 */
#include "engine/core/actions/GxRemoveSelf.h"

#include "engine/core/scene/GxNode.h"

namespace gx {

GxRemoveSelf* GxRemoveSelf::create(bool cleanup)
{
    auto* action = new GxRemoveSelf();
    return gxFinishCreate(action, action->init(cleanup));
}

bool GxRemoveSelf::init(bool cleanup)
{
    m_cleanup = cleanup;
    return true;
}

GxObject* GxRemoveSelf::makeCopy(GxCopyZone* zone)
{
    GxRemoveSelf* copy = actionCopyTarget<GxRemoveSelf>(zone);
    GxCopyZone into{copy};
    GxActionInstant::makeCopy(&into);
    copy->init(m_cleanup);
    return copy;
}

void GxRemoveSelf::update(float /*t*/)
{
    if (getTarget() != nullptr) {
        // With cleanup, this can remove the running action from the manager, which holds both
        // action and node until the step returns.
        getTarget()->removeFromParentWithCleanup(m_cleanup);
    }
}

GxFiniteTimeAction* GxRemoveSelf::makeReverse()
{
    return GxRemoveSelf::create(m_cleanup);
}

}  // namespace gx
