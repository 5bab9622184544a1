// One registration of a touch receiver with the touch dispatcher: the receiver and its priority
// (lower runs first). The handler keeps the receiver alive through its GxObject side for as long
// as the dispatcher holds the handler.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxTouchDelegate;

class GxTouchHandler : public GxObject {
public:
    GxTouchHandler() = default;
    ~GxTouchHandler() override;
    // Refuses (false, one log line) a null receiver or one that is not also a GxObject.
    virtual bool initHandler(GxTouchDelegate* delegate, int32_t priority);

    GxTouchDelegate* delegate() const { return m_delegate; }
    int32_t priority() const { return m_priority; }

private:
    GxTouchDelegate* m_delegate = nullptr;
    // The receiver's object side, which holds the reference.
    GxObject* m_delegateObject = nullptr;
    int32_t m_priority = 0;
};

}  // namespace gx
