// GxCallFuncND calls a member function of its selector target with the node the action runs on and
// a data pointer it hands back untouched. The action does not own the data: it never frees it, and
// a copy carries the same pointer.
#pragma once

#include "engine/core/actions/GxCallFuncN.h"

namespace gx {

using GxCallFuncNDSelector = void (GxObject::*)(GxNode*, void*);

class GxCallFuncND : public GxCallFuncN {
public:
    GxCallFuncND() = default;
    static GxCallFuncND* create(GxObject* selectorTarget, GxCallFuncNDSelector callback, void* data);
    // initTarget, then stores the callback and the data; true.
    virtual bool initTargetSelectorData(GxObject* selectorTarget, GxCallFuncNDSelector callback, void* data);

    // No script event.
    void invokeCallback() override;
    GxObject* makeCopy(GxCopyZone* zone) override;

    void* getData() const { return m_data; }

private:
    GxCallFuncNDSelector m_nodeDataCallback = nullptr;
    void* m_data = nullptr;
};

}  // namespace gx
