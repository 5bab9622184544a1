/*
 * Holds one handler per keypad registration in an array that the dispatcher owns from construction
 * to destruction. The add and remove calls filter out null and pass on to the forced variants,
 * which change the array at once.
 */
#include "engine/core/input/GxKeypadDispatcher.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/input/GxKeypadHandler.h"

namespace gx {

GxKeypadDispatcher::GxKeypadDispatcher()
    : m_handlers(new GxArray())
{
}

GxKeypadDispatcher::~GxKeypadDispatcher()
{
    m_handlers->release();
}

GxKeypadDispatcher* GxKeypadDispatcher::create()
{
    return gxFinishCreate(new GxKeypadDispatcher(), true);
}

void GxKeypadDispatcher::addDelegate(GxKeypadDelegate* delegate)
{
    if (delegate != nullptr) {
        forceAddDelegate(delegate);
    }
}

void GxKeypadDispatcher::removeDelegate(GxKeypadDelegate* delegate)
{
    if (delegate != nullptr) {
        forceRemoveDelegate(delegate);
    }
}

void GxKeypadDispatcher::forceAddDelegate(GxKeypadDelegate* delegate)
{
    GxKeypadHandler* handler = GxKeypadHandler::create(delegate);
    // Creation gives null for a refused delegate, which then leaves the list unchanged.
    if (handler != nullptr) {
        m_handlers->append(handler);
    }
}

void GxKeypadDispatcher::forceRemoveDelegate(GxKeypadDelegate* delegate)
{
    for (uint32_t i = 0; i < m_handlers->count(); ++i) {
        auto* handler = static_cast<GxKeypadHandler*>(m_handlers->at(i));
        if (handler == nullptr) {
            return;
        }
        if (handler->delegate() == delegate) {
            // The walk ends with the removal, so the shifted indexes are not used and a second
            // registration of the same delegate stays.
            m_handlers->removeAt(i, true);
            return;
        }
    }
}

}  // namespace gx
