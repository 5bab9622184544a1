// GxCallFuncN calls a member function of its selector target with the node the action runs on.
#pragma once

#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/base/TypeInfo.h"

namespace gx {

using GxCallFuncNSelector = void (GxObject::*)(GxNode*);

class GxCallFuncN : public GxCallFunc, public TypeInfo {
public:
    GxCallFuncN() = default;
    static GxCallFuncN* create(GxObject* selectorTarget, GxCallFuncNSelector callback);
    // The hash of "N2gx10GxCallFuncE", shared with GxCallFuncND.
    uint32_t getTypeId() override;
    // initTarget, then stores the callback; true.
    virtual bool initTargetSelector(GxObject* selectorTarget, GxCallFuncNSelector callback);

    void invokeCallback() override;
    GxObject* makeCopy(GxCopyZone* zone) override;

private:
    GxCallFuncNSelector m_nodeCallback = nullptr;
};

}  // namespace gx
