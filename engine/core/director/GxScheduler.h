// GxScheduler calls the per-frame updates and the timed callbacks of the engine. The director
// owns the one scheduler and calls update once per frame with the frame time. Two kinds of work
// are scheduled, both keyed by a target object:
// - update entries: the target's own update(dt) every frame, ordered by a signed priority (the
//   action manager runs at the lowest priority, nodes at 0);
// - timers: a member-function callback of the target after a delay and then every interval.
// Targets are paused and resumed as a whole. Unscheduling is safe from inside any callback,
// including one that removes itself: while update runs, removals are deferred (update entries are
// marked, the timer being fired and the element being walked are salvaged until their turn ends).
#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/base/GxObject.h"
#include "engine/core/director/GxTimer.h"

namespace gx {

// The priority of the action manager's update: before every other update of a frame.
constexpr int32_t kSchedulerPrioritySystem = std::numeric_limits<int32_t>::min();

struct GxUpdateEntry;
struct GxUpdateHashEntry;
struct GxTimerElement;

class GxScheduler : public GxObject {
public:
    // Creation
    GxScheduler() = default;
    ~GxScheduler() override;
    static GxScheduler* create();

    // The frame time is multiplied by the time scale when it is not exactly 1.
    float getTimeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }

    // Timers. A target's timers live in one element that retains the target. Scheduling a callback
    // the target already has only changes that timer's interval.
    void scheduleCallback(ScheduleCallback callback, GxObject* target, float interval, uint32_t repeat, float delay,
                          bool paused);
    void unscheduleCallback(ScheduleCallback callback, GxObject* target);
    bool isCallbackScheduled(ScheduleCallback callback, const GxObject* target) const;

    // Per-frame updates. Equal priorities run in the order of scheduling. Scheduling a target that
    // has an entry only takes back a pending removal (priority and pause state stay).
    void scheduleFrameUpdate(GxObject* target, int32_t priority, bool paused);
    void unscheduleFrameUpdate(GxObject* target);

    // Removes the target's timers and its update entry.
    void unscheduleAllForTarget(GxObject* target);
    // Removes every timer, and every update entry whose priority is at least the minimum.
    void unscheduleAllFromPriority(int32_t minimumPriority);
    void unscheduleAll();

    void pauseTarget(GxObject* target);
    void resumeTarget(GxObject* target);

    // One frame: update entries by priority (negative, zero, positive), then the timers of each
    // target in the order their elements were made, then the deferred removals.
    void update(float dt) override;

private:
    friend class GxTimer;
    // Called by a timer after its last firing; a timer already gone is ignored.
    void removeExpiredTimer(GxTimer* timer);

    GxTimerElement* findTimerElement(const GxObject* target) const;
    GxUpdateHashEntry* findUpdateEntry(const GxObject* target) const;
    void removeTimerAt(GxTimerElement* element, uint32_t index);
    void removeTimerElement(GxTimerElement* element);
    // The element is removed now, or at the end of its turn when update is walking it.
    void removeOrSalvageElement(GxTimerElement* element);
    // Keeps the timer being fired alive until its update returns.
    static void salvageCurrentTimer(GxTimerElement* element, const GxTimer* timer);
    void appendUpdate(GxUpdateEntry** list, GxObject* target, int32_t priority, bool paused);
    void insertUpdateSorted(GxUpdateEntry** list, GxObject* target, int32_t priority, bool paused);
    void addUpdateHashEntry(GxUpdateEntry** list, GxUpdateEntry* entry);
    void removeUpdateEntry(GxUpdateHashEntry* hashEntry);
    void updateList(GxUpdateEntry* list, float dt);
    void updateTimers(float dt);
    void removeMarkedEntries(GxUpdateEntry** list);

    float m_timeScale = 1.0f;
    GxUpdateEntry* m_negativeList = nullptr;
    GxUpdateEntry* m_zeroList = nullptr;
    GxUpdateEntry* m_positiveList = nullptr;
    // Both hashes are keyed by the target's whole address.
    GxUpdateHashEntry* m_updateHash = nullptr;
    GxTimerElement* m_timerHash = nullptr;
    GxTimerElement* m_currentTarget = nullptr;
    bool m_currentTargetSalvaged = false;
    bool m_updateHashLocked = false;
};

}  // namespace gx
