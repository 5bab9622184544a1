/*
 * Binds a target, a member function and an event into one autoreleased object, so a caller that
 * keeps what create returns must retain it; call passes on the stored event with whatever sender
 * it is given.
 */
#include "engine/extensions/widgets/GxInvocation.h"

namespace gx::extension {

GxInvocation::GxInvocation(GxObject* handlerTarget, GxControlSelector handlerAction, GxControlEvent event)
    : m_action(handlerAction)
    , m_target(handlerTarget)
    , m_controlEvent(event)
{
}

GxInvocation* GxInvocation::create(GxObject* target, GxControlSelector action, GxControlEvent event)
{
    auto* invocation = new GxInvocation(target, action, event);
    invocation->autorelease();
    return invocation;
}

void GxInvocation::call(GxObject* sender) const
{
    if (m_target != nullptr && m_action != nullptr) {
        (m_target->*m_action)(sender, m_controlEvent);
    }
}

}  // namespace gx::extension
