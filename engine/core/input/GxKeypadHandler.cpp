/*
 * Ties a keypad delegate to a counted reference on its GxObject side, taken in initHandler and
 * given back by the destructor.
 */
#include "engine/core/input/GxKeypadHandler.h"

#include "engine/core/input/GxKeypadDelegate.h"
#include "engine/core/base/GxLog.h"

namespace gx {

GxKeypadHandler::~GxKeypadHandler()
{
    gxSafeRelease(m_delegateObject);
}

GxKeypadHandler* GxKeypadHandler::create(GxKeypadDelegate* delegate)
{
    auto* handler = new GxKeypadHandler();
    return gxFinishCreate(handler, handler->initHandler(delegate));
}

bool GxKeypadHandler::initHandler(GxKeypadDelegate* delegate)
{
    // A null delegate also casts to null and is refused here.
    auto* object = dynamic_cast<GxObject*>(delegate);
    if (object == nullptr) {
        engineLog("keypad: refused a delegate that is not an engine object");
        return false;
    }
    // Retained before the old reference is released, so initialising again with the same delegate
    // cannot free it in between.
    object->retain();
    gxSafeRelease(m_delegateObject);
    m_delegateObject = object;
    m_delegate = delegate;
    return true;
}

}  // namespace gx
