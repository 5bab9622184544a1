/*
 * Calls targets back once per frame or through interval timers, and holds a reference to a target
 * while it is scheduled. Update entries sit in three priority lists and timers in one element per
 * target; two hash tables keyed by the target's address find them. A frame runs the negative, zero
 * and positive lists, then the timers, and last deletes the entries marked meanwhile. Callbacks
 * may change the schedule during these walks, so whatever a walk is standing on is marked or kept
 * alive and removed once the walk has moved on.
 */
#include "engine/core/director/GxScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include <cstdlib>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/gxMemory.h"
#include "engine/core/base/gxObjectArray.h"

namespace gx {

// One target's per-frame update in one of the three priority lists.
struct GxUpdateEntry {
    // The DL_ list macros require the names prev and next.
    GxUpdateEntry* prev;
    GxUpdateEntry* next;
    GxObject* target;
    int32_t priority;
    bool paused;
    bool markedForDeletion;
};

// The hash record of an update entry; it holds the target's reference.
struct GxUpdateHashEntry {
    // The head pointer of the list the entry is in, so that removal can move the head when the
    // first entry goes.
    GxUpdateEntry** list;
    GxUpdateEntry* entry;
    GxObject* target;
    UT_hash_handle hh;
};

// A target's timers; it holds the target's reference while it exists.
struct GxTimerElement {
    gxObjectArray* timers;
    GxObject* target;
    // The position of updateTimers' walk, kept here so that removeTimerAt can shift it during a
    // callback.
    uint32_t timerIndex;
    GxTimer* currentTimer;
    // True once an extra reference to currentTimer has been taken, which updateTimers gives back
    // after the firing.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {
constexpr uint32_t kTimerListCapacity = 10;

GxTimer* timerAt(const GxTimerElement* element, uint32_t index)
{
    return static_cast<GxTimer*>(element->timers->items[index]);
}

// The index of the timer with this callback that has not begun its last firing, or kGxNotFound.
uint32_t findLiveTimer(const GxTimerElement* element, ScheduleCallback callback)
{
    for (uint32_t i = 0; i < element->timers->count; ++i) {
        const GxTimer* timer = timerAt(element, i);
        // A callback that schedules itself again during its last firing thus gets a new timer, not
        // a new interval on the one that is ending.
        if (timer->getCallback() == callback && !timer->hasExpired()) {
            return i;
        }
    }
    return kGxNotFound;
}
}  // namespace

GxScheduler::~GxScheduler()
{
    unscheduleAll();
}

GxScheduler* GxScheduler::create()
{
    return gxFinishCreate(new GxScheduler(), true);
}

GxTimerElement* GxScheduler::findTimerElement(const GxObject* target) const
{
    GxTimerElement* element = nullptr;
    // The key is the pointer's value, hence the address of the variable. The target itself is not
    // read, so an address whose object is gone can still be looked up.
    HASH_FIND_PTR(m_timerHash, &target, element);
    return element;
}

GxUpdateHashEntry* GxScheduler::findUpdateEntry(const GxObject* target) const
{
    GxUpdateHashEntry* hashEntry = nullptr;
    HASH_FIND_PTR(m_updateHash, &target, hashEntry);
    return hashEntry;
}

// ---- timers ----

void GxScheduler::scheduleCallback(ScheduleCallback callback, GxObject* target, float interval, uint32_t repeat,
                                   float delay, bool paused)
{
    if (target == nullptr || callback == nullptr) {
        engineLog("scheduler: refused to schedule a callback without a target or a function");
        return;
    }
    GxTimerElement* element = findTimerElement(target);
    if (element == nullptr) {
        // Zeroed memory is the starting state: no current timer, nothing salvaged. No constructor
        // runs, and removeTimerElement returns it with free.
        element = static_cast<GxTimerElement*>(gxCheckedCalloc(1, sizeof(GxTimerElement)));
        element->target = target;
        target->retain();
        // Applies to a new element only; a target that already has timers keeps its pause state.
        element->paused = paused;
        element->timers = gxObjectArrayNew(kTimerListCapacity);
        HASH_ADD_PTR(m_timerHash, target, element);
    } else {
        const uint32_t existing = findLiveTimer(element, callback);
        if (existing != kGxNotFound) {
            // Scheduling a live callback again changes its interval and nothing else: repeat,
            // delay and paused are ignored.
            timerAt(element, existing)->setInterval(interval);
            return;
        }
    }
    auto* timer = new GxTimer(this, target, callback, interval, repeat, delay);
    gxObjectArrayAppend(element->timers, timer);
    timer->release();
}

void GxScheduler::unscheduleCallback(ScheduleCallback callback, GxObject* target)
{
    if (target == nullptr || callback == nullptr) {
        return;
    }
    GxTimerElement* element = findTimerElement(target);
    if (element == nullptr) {
        return;
    }
    const uint32_t index = findLiveTimer(element, callback);
    if (index != kGxNotFound) {
        removeTimerAt(element, index);
    }
}

bool GxScheduler::isCallbackScheduled(ScheduleCallback callback, const GxObject* target) const
{
    if (target == nullptr || callback == nullptr) {
        return false;
    }
    const GxTimerElement* element = findTimerElement(target);
    return element != nullptr && findLiveTimer(element, callback) != kGxNotFound;
}

void GxScheduler::removeExpiredTimer(GxTimer* timer)
{
    GxTimerElement* element = findTimerElement(timer->getTarget());
    if (element == nullptr) {
        return;
    }
    // Searched by identity, since findLiveTimer skips expired timers and a newer timer may share
    // the callback.
    const uint32_t index = gxObjectArrayIndexOf(element->timers, timer);
    if (index != kGxNotFound) {
        removeTimerAt(element, index);
    }
}

void GxScheduler::salvageCurrentTimer(GxTimerElement* element, const GxTimer* timer)
{
    // A timer removed from inside its own firing would lose the list's reference while its update
    // is still running. The flag limits this to one extra reference, matching the single release
    // in updateTimers.
    if (timer != nullptr && timer == element->currentTimer && !element->currentTimerSalvaged) {
        element->currentTimer->retain();
        element->currentTimerSalvaged = true;
    }
}

void GxScheduler::removeTimerAt(GxTimerElement* element, uint32_t index)
{
    // Must come before the removal, which may drop the last reference.
    salvageCurrentTimer(element, timerAt(element, index));
    gxObjectArrayRemoveAt(element->timers, index, true);
    // Keeps update's walk on the timer that followed the removed one. The index is unsigned: from 0
    // it wraps, and the walk's increment brings it back to 0.
    if (element->timerIndex >= index) {
        // With timers A, B, C and the walk on B (index 1), removing A or B gives index 0, and the
        // increment then lands on C, now at 1.
        --element->timerIndex;
    }
    if (element->timers->count == 0) {
        removeOrSalvageElement(element);
    }
}

void GxScheduler::removeOrSalvageElement(GxTimerElement* element)
{
    // updateTimers still reads the current element's timers and its link to the next one, so that
    // element is only flagged here and freed when its walk ends.
    if (element == m_currentTarget) {
        m_currentTargetSalvaged = true;
    } else {
        removeTimerElement(element);
    }
}

void GxScheduler::removeTimerElement(GxTimerElement* element)
{
    // Copied out because the element is freed before its reference is given back.
    GxObject* target = element->target;
    gxObjectArrayFree(&element->timers);
    HASH_DEL(m_timerHash, element);
    std::free(element);
    // Last: the target's destruction may call back into the scheduler.
    target->release();
}

// ---- update entries ----

void GxScheduler::scheduleFrameUpdate(GxObject* target, int32_t priority, bool paused)
{
    if (target == nullptr) {
        engineLog("scheduler: refused to schedule a frame update without a target");
        return;
    }
    GxUpdateHashEntry* existing = findUpdateEntry(target);
    if (existing != nullptr) {
        // Cancels a removal still pending from this frame. The entry keeps its place, priority and
        // pause state; the new arguments are not applied.
        existing->entry->markedForDeletion = false;
        return;
    }
    // Entries of priority 0 are all equal, so they need no search for a place and are simply
    // appended.
    if (priority == 0) {
        appendUpdate(&m_zeroList, target, priority, paused);
    } else if (priority < 0) {
        insertUpdateSorted(&m_negativeList, target, priority, paused);
    } else {
        insertUpdateSorted(&m_positiveList, target, priority, paused);
    }
}

namespace {
GxUpdateEntry* newUpdateEntry(GxObject* target, int32_t priority, bool paused)
{
    auto* entry = static_cast<GxUpdateEntry*>(gxCheckedCalloc(1, sizeof(GxUpdateEntry)));
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    return entry;
}
}  // namespace

void GxScheduler::appendUpdate(GxUpdateEntry** list, GxObject* target, int32_t priority, bool paused)
{
    GxUpdateEntry* entry = newUpdateEntry(target, priority, paused);
    DL_APPEND(*list, entry);
    addUpdateHashEntry(list, entry);
}

void GxScheduler::insertUpdateSorted(GxUpdateEntry** list, GxObject* target, int32_t priority, bool paused)
{
    GxUpdateEntry* entry = newUpdateEntry(target, priority, paused);
    // Before the first strictly greater priority, so equal priorities keep their scheduling order.
    GxUpdateEntry* successor = nullptr;
    GxUpdateEntry* walk = nullptr;
    DL_FOREACH(*list, walk)
    {
        // Inserting 3 into 1, 3, 5 stops at 5 and gives 1, 3, 3, 5 with the new entry second of
        // the equals.
        if (walk->priority > priority) {
            successor = walk;
            break;
        }
    }
    if (successor != nullptr) {
        DL_PREPEND_ELEM(*list, successor, entry);
    } else {
        DL_APPEND(*list, entry);
    }
    addUpdateHashEntry(list, entry);
}

void GxScheduler::addUpdateHashEntry(GxUpdateEntry** list, GxUpdateEntry* entry)
{
    auto* hashEntry = static_cast<GxUpdateHashEntry*>(gxCheckedCalloc(1, sizeof(GxUpdateHashEntry)));
    hashEntry->list = list;
    hashEntry->entry = entry;
    hashEntry->target = entry->target;
    // The only reference taken for a frame update; the list entry merely borrows the pointer.
    hashEntry->target->retain();
    HASH_ADD_PTR(m_updateHash, target, hashEntry);
}

void GxScheduler::unscheduleFrameUpdate(GxObject* target)
{
    if (target == nullptr) {
        return;
    }
    GxUpdateHashEntry* hashEntry = findUpdateEntry(target);
    if (hashEntry == nullptr) {
        return;
    }
    // During update a list walk may already have saved this entry as its next one, so freeing it
    // would leave that pointer dangling. The mark stops further calls at once, and the end of
    // update deletes it.
    if (m_updateHashLocked) {
        hashEntry->entry->markedForDeletion = true;
    } else {
        removeUpdateEntry(hashEntry);
    }
}

void GxScheduler::removeUpdateEntry(GxUpdateHashEntry* hashEntry)
{
    GxObject* target = hashEntry->target;
    DL_DELETE(*hashEntry->list, hashEntry->entry);
    std::free(hashEntry->entry);
    HASH_DEL(m_updateHash, hashEntry);
    std::free(hashEntry);
    // Released after both records are gone, so a destructor that unschedules the target finds
    // nothing left to remove.
    target->release();
}

// ---- whole targets ----

void GxScheduler::unscheduleAllForTarget(GxObject* target)
{
    if (target == nullptr) {
        return;
    }
    GxTimerElement* element = findTimerElement(target);
    if (element != nullptr) {
        // All timers go at once, so the one now firing, if there is one, has to be kept alive
        // first.
        salvageCurrentTimer(element, element->currentTimer);
        gxObjectArrayRemoveAll(element->timers);
        removeOrSalvageElement(element);
    }
    // Only the address is used from here on: the element may have held the last reference.
    unscheduleFrameUpdate(target);
}

void GxScheduler::unscheduleAllFromPriority(int32_t minimumPriority)
{
    GxTimerElement* element = nullptr;
    GxTimerElement* nextElement = nullptr;
    HASH_ITER(hh, m_timerHash, element, nextElement)
    {
        // Timers carry no priority, so the minimum does not spare them, and the target's frame
        // update goes along whatever its priority.
        unscheduleAllForTarget(element->target);
    }
    GxUpdateEntry* entry = nullptr;
    GxUpdateEntry* nextEntry = nullptr;
    // A minimum of -5 removes -5 to -1, all of priority 0 and all positive entries, but leaves -6.
    // A minimum of 3 skips the first two lists and removes from 3 upwards.
    if (minimumPriority < 0) {
        DL_FOREACH_SAFE(m_negativeList, entry, nextEntry)
        {
            if (entry->priority >= minimumPriority) {
                unscheduleFrameUpdate(entry->target);
            }
        }
    }
    if (minimumPriority <= 0) {
        DL_FOREACH_SAFE(m_zeroList, entry, nextEntry)
        {
            unscheduleFrameUpdate(entry->target);
        }
    }
    DL_FOREACH_SAFE(m_positiveList, entry, nextEntry)
    {
        if (entry->priority >= minimumPriority) {
            unscheduleFrameUpdate(entry->target);
        }
    }
}

void GxScheduler::unscheduleAll()
{
    unscheduleAllFromPriority(kSchedulerPrioritySystem);
}

void GxScheduler::pauseTarget(GxObject* target)
{
    // A target may have timers, a frame update, both or neither, so both tables are tried. Null
    // finds nothing, because neither scheduling method accepts it.
    if (GxTimerElement* element = findTimerElement(target)) {
        element->paused = true;
    }
    if (GxUpdateHashEntry* hashEntry = findUpdateEntry(target)) {
        hashEntry->entry->paused = true;
    }
}

void GxScheduler::resumeTarget(GxObject* target)
{
    if (GxTimerElement* element = findTimerElement(target)) {
        element->paused = false;
    }
    if (GxUpdateHashEntry* hashEntry = findUpdateEntry(target)) {
        hashEntry->entry->paused = false;
    }
}

// ---- the frame ----

void GxScheduler::updateList(GxUpdateEntry* list, float dt)
{
    // The next entry is taken before the call; entries unscheduled meanwhile are only marked.
    GxUpdateEntry* entry = nullptr;
    GxUpdateEntry* next = nullptr;
    DL_FOREACH_SAFE(list, entry, next)
    {
        // The mark is tested at the moment of the call, so a target unscheduled by an earlier one
        // gets no update this frame.
        if (!entry->paused && !entry->markedForDeletion) {
            entry->target->update(dt);
        }
    }
}

void GxScheduler::updateTimers(float dt)
{
    GxTimerElement* element = m_timerHash;
    while (element != nullptr) {
        // Tells removeOrSalvageElement which element must not be freed while its callbacks run.
        m_currentTarget = element;
        m_currentTargetSalvaged = false;
        // Read once per element: a callback that pauses its own target still lets that target's
        // remaining timers run this frame.
        if (!element->paused) {
            // The count is read again at every step: callbacks add and remove timers.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count; ++element->timerIndex) {
                element->currentTimer = timerAt(element, element->timerIndex);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                // The timer was removed during its firing; this gives back the extra reference,
                // possibly the last one.
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        // Taken after the callbacks (which may remove other elements) and before this element goes.
        auto* next = static_cast<GxTimerElement*>(element->hh.next);
        // The count is tested too, because a callback may remove the last timer and then schedule
        // another; the element is in use again and stays.
        if (m_currentTargetSalvaged && element->timers->count == 0) {
            removeTimerElement(element);
        }
        element = next;
    }
    m_currentTarget = nullptr;
}

void GxScheduler::removeMarkedEntries(GxUpdateEntry** list)
{
    GxUpdateEntry* entry = nullptr;
    GxUpdateEntry* next = nullptr;
    DL_FOREACH_SAFE(*list, entry, next)
    {
        if (entry->markedForDeletion) {
            // The list entry has no link to its hash record, which the removal needs. The two are
            // made and removed together, so the lookup succeeds.
            removeUpdateEntry(findUpdateEntry(entry->target));
        }
    }
}

void GxScheduler::update(float dt)
{
    // Locked through the timers as well, so a frame update unscheduled by a timer callback is also
    // only marked.
    m_updateHashLocked = true;
    // A scale of 0.5 turns a frame of 0.04 s into 0.02 s for updates and timers alike.
    if (m_timeScale != 1.0f) {
        dt *= m_timeScale;
    }
    updateList(m_negativeList, dt);
    updateList(m_zeroList, dt);
    updateList(m_positiveList, dt);
    updateTimers(dt);
    removeMarkedEntries(&m_negativeList);
    removeMarkedEntries(&m_zeroList);
    removeMarkedEntries(&m_positiveList);
    // Unlocked only after the sweeps: a target destroyed there may unschedule another, and marking
    // instead of freeing keeps the sweep's saved next entry valid.
    m_updateHashLocked = false;
    m_currentTarget = nullptr;
}

}  // namespace gx
