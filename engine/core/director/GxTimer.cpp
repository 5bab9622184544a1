/*
 * Counts frame time for one callback and decides when it is called. The scheduler feeds each
 * frame's dt to update, which calls the callback through fire and, after the final firing, asks
 * the scheduler to remove the timer.
 */
#include "engine/core/director/GxTimer.h"

#include "engine/core/director/GxScheduler.h"

namespace gx {

GxTimer::GxTimer(GxScheduler* scheduler, GxObject* target, ScheduleCallback callback, float interval,
                 uint32_t repeat, float delay)
    : m_scheduler(scheduler)
    , m_target(target)
    , m_runForever(repeat == kRepeatForever)
    , m_useDelay(delay > 0.0f)
    , m_repeat(repeat)
    , m_delay(delay)
    , m_interval(interval)
    , m_callback(callback)
{
}

bool GxTimer::nextFiringIsLast() const
{
    // With m_repeat 2 this is false after 0 and 1 firings and true after 2, so the third ends the
    // timer. The 64-bit sum cannot wrap.
    return !m_runForever && static_cast<uint64_t>(m_timesExecuted) + 1 > m_repeat;
}

void GxTimer::fire()
{
    if (m_target != nullptr && m_callback != nullptr) {
        (m_target->*m_callback)(m_elapsed);
    }
}

void GxTimer::update(float dt)
{
    if (m_elapsed == -1.0f) {
        m_elapsed = 0.0f;
        m_timesExecuted = 0;
        return;
    }
    m_elapsed += dt;
    if (m_runForever && !m_useDelay) {
        if (m_elapsed >= m_interval) {
            fire();
            m_elapsed = 0.0f;
        }
        return;
    }
    if (m_useDelay) {
        if (m_elapsed >= m_delay) {
            // Set before fire, so the callback already sees hasExpired as true.
            m_expired = nextFiringIsLast();
            fire();
            // The overshoot is kept: a delay of 1.0 reached at 1.25 leaves 0.25 towards the first
            // interval.
            m_elapsed -= m_delay;
            ++m_timesExecuted;
            m_useDelay = false;
        }
    } else if (m_elapsed >= m_interval) {
        m_expired = nextFiringIsLast();
        fire();
        m_elapsed = 0.0f;
        ++m_timesExecuted;
    }
    if (m_expired) {
        // By identity: the callback may have scheduled a fresh timer for the same callback.
        m_scheduler->removeExpiredTimer(this);
    }
}

}  // namespace gx
