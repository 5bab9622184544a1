/*
 * Each update fires the stored member function and then, if a handler is set, the script event.
 * Subclasses replace invokeCallback to pass more arguments and reuse the target handling and
 * script event from here.
 */
#include "engine/core/actions/GxCallFunc.h"

#include "engine/core/scene/GxScriptEngineRegistry.h"

namespace gx {

GxCallFunc::~GxCallFunc()
{
    // The engine may already be gone when the action dies; the handle is then left alone.
    GxScriptEngine* engine = installedScriptEngine();
    if (m_scriptHandler != 0 && engine != nullptr) {
        engine->releaseScriptHandler(m_scriptHandler);
    }
    gxSafeRelease(m_selectorTarget);
}

GxCallFunc* GxCallFunc::create(GxObject* selectorTarget, GxCallFuncSelector callback)
{
    auto* action = new GxCallFunc();
    action->initTarget(selectorTarget);
    action->m_callback = callback;
    return gxFinishCreate(action, true);
}

bool GxCallFunc::initTarget(GxObject* selectorTarget)
{
    // Retaining first keeps the object alive when the new target is the one already held.
    gxSafeRetain(selectorTarget);
    gxSafeRelease(m_selectorTarget);
    m_selectorTarget = selectorTarget;
    return true;
}

void GxCallFunc::invokeCallback()
{
    if (m_selectorTarget != nullptr && m_callback != nullptr) {
        (m_selectorTarget->*m_callback)();
    }
    sendScriptEvent(nullptr);
}

void GxCallFunc::sendScriptEvent(GxNode* node)
{
    GxScriptEngine* engine = installedScriptEngine();
    if (m_scriptHandler != 0 && engine != nullptr) {
        engine->sendCallFuncEvent(this, node);
    }
}

GxObject* GxCallFunc::makeCopy(GxCopyZone* zone)
{
    GxCallFunc* copy = actionCopyTarget<GxCallFunc>(zone);
    GxCopyZone into{copy};
    GxActionInstant::makeCopy(&into);
    copy->initTarget(m_selectorTarget);
    copy->m_callback = m_callback;
    GxScriptEngine* engine = installedScriptEngine();
    if (m_scriptHandler > 0 && engine != nullptr) {
        // The copy gets a handle of its own, because each action releases its handle on
        // destruction.
        copy->m_scriptHandler = engine->copyScriptHandler(m_scriptHandler);
    }
    return copy;
}

void GxCallFunc::update(float /*t*/)
{
    invokeCallback();
}

}  // namespace gx
