// GxInvocation is one handler registration of a control: a target, the member function to call on
// it and the single control event it was registered for. A control keeps its invocations per event
// and calls them, in the order they were added, when it fires that event. The target is not
// retained: it must outlive its registrations or remove them.
#pragma once

#include "engine/core/base/GxObject.h"
#include "engine/extensions/widgets/GxControlEvent.h"

namespace gx::extension {

class GxInvocation : public GxObject {
public:
    // Creation
    GxInvocation(GxObject* handlerTarget, GxControlSelector handlerAction, GxControlEvent event);
    static GxInvocation* create(GxObject* target, GxControlSelector action, GxControlEvent event);

    // Properties
    virtual GxControlSelector action() const { return m_action; }
    virtual GxObject* target() const { return m_target; }
    virtual GxControlEvent controlEvent() const { return m_controlEvent; }

    // Behaviour
    // target->*action (sender, event); nothing without a target or an action.
    void call(GxObject* sender) const;

private:
    GxControlSelector m_action;
    GxObject* m_target;
    GxControlEvent m_controlEvent;
};

}  // namespace gx::extension
