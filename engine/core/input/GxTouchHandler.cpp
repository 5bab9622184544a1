/*
 * Ties a receiver's lifetime to its registration: initHandler reaches the receiver's object side
 * by a cross-cast and retains it, and the destructor gives that reference back.
 */
#include "engine/core/input/GxTouchHandler.h"

#include "engine/core/base/GxLog.h"
#include "engine/core/input/GxTouchDelegate.h"

namespace gx {

GxTouchHandler::~GxTouchHandler()
{
    gxSafeRelease(m_delegateObject);
}

bool GxTouchHandler::initHandler(GxTouchDelegate* delegate, int32_t priority)
{
    auto* object = dynamic_cast<GxObject*>(delegate);
    if (object == nullptr) {
        engineLog("touch: refused a receiver that is null or not an engine object");
        return false;
    }
    // Retaining before the old reference goes keeps the receiver alive when the handler is
    // initialised again with the same one.
    object->retain();
    gxSafeRelease(m_delegateObject);
    m_delegateObject = object;
    m_delegate = delegate;
    m_priority = priority;
    return true;
}

}  // namespace gx
