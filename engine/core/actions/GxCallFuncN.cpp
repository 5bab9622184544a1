/*
 * Replaces the plain callback with one that receives the running node. The selector target and
 * script handler stay in the base, while the node callback is kept here and has to be copied
 * separately.
 */
#include "engine/core/actions/GxCallFuncN.h"

namespace gx {

GxCallFuncN* GxCallFuncN::create(GxObject* selectorTarget, GxCallFuncNSelector callback)
{
    auto* action = new GxCallFuncN();
    return gxFinishCreate(action, action->initTargetSelector(selectorTarget, callback));
}

uint32_t GxCallFuncN::getTypeId()
{
    static const uint32_t typeId = typeNameHash("N2gx10GxCallFuncE");
    return typeId;
}

bool GxCallFuncN::initTargetSelector(GxObject* selectorTarget, GxCallFuncNSelector callback)
{
    initTarget(selectorTarget);
    m_nodeCallback = callback;
    return true;
}

void GxCallFuncN::invokeCallback()
{
    if (getSelectorTarget() != nullptr && m_nodeCallback != nullptr) {
        (getSelectorTarget()->*m_nodeCallback)(getTarget());
    }
    // Sent even when there is no member callback, so a script handler alone is enough.
    sendScriptEvent(getTarget());
}

GxObject* GxCallFuncN::makeCopy(GxCopyZone* zone)
{
    GxCallFuncN* copy = actionCopyTarget<GxCallFuncN>(zone);
    GxCopyZone into{copy};
    GxCallFunc::makeCopy(&into);
    // Sets the target a second time after the base copy; initTarget retains before releasing, so
    // the count stays balanced.
    copy->initTargetSelector(getSelectorTarget(), m_nodeCallback);
    return copy;
}

}  // namespace gx
