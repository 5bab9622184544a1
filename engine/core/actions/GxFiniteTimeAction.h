// GxFiniteTimeAction is the base of actions with a known duration: the instant actions (duration
// 0) and the interval actions. Each kind can make its reverse, the action that plays it backwards.
#pragma once

#include "engine/core/actions/GxAction.h"

namespace gx {

class GxFiniteTimeAction : public GxAction {
public:
    // A new, autoreleased action that plays this one backwards.
    virtual GxFiniteTimeAction* makeReverse() = 0;

    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }

private:
    float m_duration = 0.0f;
};

}  // namespace gx
