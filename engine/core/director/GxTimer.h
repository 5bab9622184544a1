// GxTimer: one scheduled member-function callback of a target, fired after a delay and then every
// interval, a given number of times or forever. Only the scheduler makes timers; each lives in
// its target's timer list, which holds the only reference, and removes itself from its scheduler
// after its last firing.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxScheduler;

// A member function of the target taking the elapsed seconds. Two callbacks are the same when
// they name the same member function; a null one is never called.
using ScheduleCallback = void (GxObject::*)(float);

// A repeat count meaning forever (one below the largest unsigned 32-bit value).
constexpr uint32_t kRepeatForever = 0xFFFFFFFE;

class GxTimer : public GxObject {
public:
    // The timer is not registered anywhere yet: the scheduler appends it to the target's list.
    GxTimer(GxScheduler* scheduler, GxObject* target, ScheduleCallback callback, float interval, uint32_t repeat,
            float delay);

    // One frame: the first update after scheduling only starts the clock; later ones accumulate
    // dt and fire when due. Firing resets the elapsed time instead of subtracting the interval,
    // so a late frame does not make the timer catch up.
    void update(float dt) override;

    GxObject* getTarget() const { return m_target; }
    ScheduleCallback getCallback() const { return m_callback; }
    float getInterval() const { return m_interval; }
    void setInterval(float interval) { m_interval = interval; }
    // True once the firing that ends the timer has begun. Scheduling the same callback from inside
    // that firing then makes a new timer instead of touching this one.
    bool hasExpired() const { return m_expired; }

private:
    void fire();
    // Whether the next firing is the one after which repeat + 1 firings have happened.
    bool nextFiringIsLast() const;

    // The scheduler that made the timer and owns it, not retained.
    GxScheduler* m_scheduler;
    // Not retained: the target's timer element keeps it alive.
    GxObject* m_target;
    float m_elapsed = -1.0f;
    bool m_runForever;
    bool m_useDelay;
    bool m_expired = false;
    uint32_t m_timesExecuted = 0;
    uint32_t m_repeat;
    float m_delay;
    float m_interval;
    ScheduleCallback m_callback;
};

}  // namespace gx
