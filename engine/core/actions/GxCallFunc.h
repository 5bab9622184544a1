// GxCallFunc is the instant action that calls a member function of a selector target when it
// runs; GxCallFuncN passes the node running the action, GxCallFuncND the node and a data pointer.
// The action keeps its selector target alive from initTarget until it is destroyed.
#pragma once

#include <cstdint>

#include "engine/core/actions/GxActionInstant.h"

namespace gx {

// Member functions of the selector target (converted by the caller to the base's member type);
// a null one means no call.
using GxCallFuncSelector = void (GxObject::*)();

class GxCallFunc : public GxActionInstant {
public:
    GxCallFunc() = default;
    ~GxCallFunc() override;
    static GxCallFunc* create(GxObject* selectorTarget, GxCallFuncSelector callback);
    // Retains the new selector target and releases the previous one; always true.
    virtual bool initTarget(GxObject* selectorTarget);
    // Calls the callback on the selector target when both are set.
    virtual void invokeCallback();

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;

    GxObject* getSelectorTarget() const { return m_selectorTarget; }
    // The optional script engine's handle of a function to call as well; 0 = none.
    int32_t getScriptHandler() const { return m_scriptHandler; }

protected:
    // Sends the script engine's call-function event when a script handler is set.
    void sendScriptEvent(GxNode* node);

private:
    GxObject* m_selectorTarget = nullptr;
    int32_t m_scriptHandler = 0;
    GxCallFuncSelector m_callback = nullptr;
};

}  // namespace gx
