/*
 * Adds a data pointer to the node callback and keeps both in its own fields. Its invokeCallback
 * does not call the inherited one, so the callback stored by GxCallFuncN plays no part.
 */
#include "engine/core/actions/GxCallFuncND.h"

namespace gx {

GxCallFuncND* GxCallFuncND::create(GxObject* selectorTarget, GxCallFuncNDSelector callback, void* data)
{
    auto* action = new GxCallFuncND();
    return gxFinishCreate(action, action->initTargetSelectorData(selectorTarget, callback, data));
}

bool GxCallFuncND::initTargetSelectorData(GxObject* selectorTarget, GxCallFuncNDSelector callback, void* data)
{
    initTarget(selectorTarget);
    m_nodeDataCallback = callback;
    m_data = data;
    return true;
}

void GxCallFuncND::invokeCallback()
{
    if (getSelectorTarget() != nullptr && m_nodeDataCallback != nullptr) {
        (getSelectorTarget()->*m_nodeDataCallback)(getTarget(), m_data);
    }
}

GxObject* GxCallFuncND::makeCopy(GxCopyZone* zone)
{
    GxCallFuncND* copy = actionCopyTarget<GxCallFuncND>(zone);
    GxCopyZone into{copy};
    GxCallFuncN::makeCopy(&into);
    // The base copy knows nothing of the data callback or pointer, so both are set here; original
    // and copy then share the data.
    copy->initTargetSelectorData(getSelectorTarget(), m_nodeDataCallback, m_data);
    return copy;
}

}  // namespace gx
