/*
 * Feeds a scheduler chosen frame times and checks which targets it calls, in what order, on which
 * frame and with what elapsed time. Recording targets write their calls to one shared log, stamped
 * with a frame number that the fixture advances after each update. A test schedules callbacks or
 * frame updates, runs frames and compares the log; several also hang a hook on a target to change
 * the schedule from inside a running callback. Reference counts give a second view, showing when
 * the scheduler lets go of a target.
 */
#include "engine/core/director/GxScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/core/SchedulerTestSupport.h"

namespace gx::test {
namespace {

// Owns the scheduler and one reference to each target. The targets point at m_log and m_frame, so
// a test can clear or reset these between runs without making new targets.
class GxSchedulerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The scheduler goes first so that its references are gone before the counts are checked.
        // A count of 1 is then the fixture's own, and anything higher is a reference the scheduler
        // failed to drop.
        m_scheduler->release();
        for (RecordingTarget* target : m_targets) {
            EXPECT_EQ(target->getReferenceCount(), 1u) << "the scheduler still holds a target";
            target->release();
        }
    }

    // The fixture keeps the reference from new, so tests must not release the result. The name
    // becomes the first half of the logged event, as in "a.tick" or "a.update".
    RecordingTarget* target(const std::string& name)
    {
        auto* made = new RecordingTarget(name, &m_log, &m_frame);
        m_targets.push_back(made);
        return made;
    }

    void runFrame(float dt)
    {
        m_scheduler->update(dt);
        // Advanced after the update, so calls made during the first update carry frame 0, and a
        // hook that reads m_frame sees the number of the frame in progress.
        ++m_frame;
    }

    // Numbering goes on from earlier calls: after 5 frames, the next call starts at frame 5.
    void runFrames(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            runFrame(dt);
        }
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const SchedulerEvent& event : m_log) {
            result.push_back(event.name);
        }
        return result;
    }

    // Takes the full event name with its suffix, such as "t.tick". A callback that ran twice in
    // one frame would give that frame twice.
    std::vector<int> framesOf(const std::string& name) const
    {
        std::vector<int> result;
        for (const SchedulerEvent& event : m_log) {
            if (event.name == name) {
                result.push_back(event.frame);
            }
        }
        return result;
    }

    GxScheduler* m_scheduler = new GxScheduler();
    std::vector<RecordingTarget*> m_targets;
    std::vector<SchedulerEvent> m_log;
    int m_frame = 0;
};

// A timer's first update only starts its clock, so nothing fires on frame 0, even with an interval
// of 0. From then on frame times add up until they reach the delay or the interval, and the
// callback is given the sum.
TEST_F(GxSchedulerTest, TimersFireOnTheFramesTheirIntervalRepeatAndDelayGive)
{
    struct Case {
        const char* label;
        float interval;
        // Counts the firings after the first: 0 fires once and 2 fires three times.
        uint32_t repeat;
        // Stands in for the interval before the first firing. Time beyond it is carried over: with
        // a delay of 1, an interval of 2 and steps of 0.75, the first firing comes at 1.5 and
        // leaves 0.5, so two more steps reach 2.0 on frame 4.
        float delay;
        std::vector<float> frameTimes;
        std::vector<int> firingFrames;
        // The sum handed to the callback, overshoot included. Overshoot of an interval is dropped:
        // a step of 2.5 with an interval of 1 fires once with 2.5, and the next firing needs a
        // full 1.0 again.
        std::vector<float> elapsedAtFiring;
    };
    const Case cases[] = {
        {"every frame", 0.0f, kRepeatForever, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3}, {0.25f, 0.25f, 0.25f}},
        {"once", 0.5f, 0, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {2}, {0.5f}},
        {"three times", 0.5f, 2, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {2, 4, 6}, {0.5f, 0.5f, 0.5f}},
        {"delay then interval", 2.0f, kRepeatForever, 1.0f,
         {0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f}, {2, 4, 7}, {1.5f, 2.0f, 2.25f}},
        {"delay counts as a firing", 2.0f, 1, 1.0f, {0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f},
         {2, 4}, {1.5f, 2.0f}},
        {"no catching up", 1.0f, kRepeatForever, 0.0f, {0.0f, 2.5f, 0.5f, 0.5f, 0.5f}, {1, 3}, {2.5f, 1.0f}},
        {"first frame not counted", 0.5f, kRepeatForever, 0.0f, {5.0f, 0.25f, 0.25f}, {2}, {0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one scheduler, so the log and the frame number start afresh and each
        // case gets its own target.
        m_log.clear();
        m_frame = 0;
        RecordingTarget* timed = target(c.label);
        m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), timed, c.interval, c.repeat, c.delay, false);
        for (float dt : c.frameTimes) {
            runFrame(dt);
        }
        EXPECT_EQ(framesOf(std::string(c.label) + ".tick"), c.firingFrames);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the size of
        // the log.
        ASSERT_EQ(m_log.size(), c.elapsedAtFiring.size());
        for (size_t i = 0; i < m_log.size(); ++i) {
            EXPECT_FLOAT_EQ(m_log[i].elapsed, c.elapsedAtFiring[i]);
        }
        // A timer with a finite repeat count removes itself after its last firing; an endless one
        // must still be there.
        const bool finite = c.repeat != kRepeatForever;
        EXPECT_EQ(m_scheduler->isCallbackScheduled(RecordingTarget::tickCallback(), timed), !finite);
        // Without this the endless timers would go on logging during the next case.
        m_scheduler->unscheduleAllForTarget(timed);
    }
}

// The first timer has gathered 1 second by the end of frame 1. Cutting the interval from 10 to 2
// lets it fire on frame 2, then on frame 4, and the original repeat of 1 ends it there. An adopted
// endless repeat would add frames 6 and 8.
TEST_F(GxSchedulerTest, SchedulingTheSameCallbackAgainOnlyChangesTheInterval)
{
    RecordingTarget* timed = target("t");
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), timed, 10.0f, 1, 0.0f, false);
    runFrames(2, 1.0f);
    // A repeat, delay or elapsed time taken from the new call would show in the firing frames.
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), timed, 2.0f, kRepeatForever, 5.0f, false);
    runFrames(8, 1.0f);
    EXPECT_EQ(framesOf("t.tick"), (std::vector<int>{2, 4}));
    EXPECT_FALSE(m_scheduler->isCallbackScheduled(RecordingTarget::tickCallback(), timed));
}

// The expiring timer must no longer count as scheduled when its callback runs, or the new request
// would merely change its interval. The first fires on frame 1, the new one starts its clock in
// that same frame, and its delay of 1.0 is reached two steps of 0.5 later, on frame 3.
TEST_F(GxSchedulerTest, OneShotTimerThatSchedulesItselfAgainLeavesTheNewTimerScheduled)
{
    RecordingTarget* timed = target("t");
    int firings = 0;
    timed->onTick = [&] {
        // Only the first firing schedules again; otherwise the chain would never end and the final
        // check would find a timer.
        if (++firings == 1) {
            m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), timed, 0.0f, 0, 1.0f, false);
        }
    };
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), timed, 0.0f, 0, 0.5f, false);
    runFrames(6, 0.5f);
    // The new timer starts its clock in the frame it was made in, behind the expiring one.
    EXPECT_EQ(framesOf("t.tick"), (std::vector<int>{1, 3}));
    EXPECT_FALSE(m_scheduler->isCallbackScheduled(RecordingTarget::tickCallback(), timed));
}

// Removing the timer that is being run moves the ones behind it forward, and none of them may be
// skipped. On frame 1 "a.tock" still follows "a.tick", and on frame 2 only "a.tick" is missing.
TEST_F(GxSchedulerTest, CallbackUnschedulingItselfLetsTheRemainingTimersAndTargetsRun)
{
    RecordingTarget* first = target("a");
    RecordingTarget* second = target("b");
    first->onTick = [&] { m_scheduler->unscheduleCallback(RecordingTarget::tickCallback(), first); };
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), first, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tockCallback(), first, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), second, 0.0f, kRepeatForever, 0.0f, false);
    runFrames(3, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.tick", "a.tock", "b.tick", "a.tock", "b.tick"}));
}

// Once the tick has unscheduled its whole target, the tock due in the same frame must not run,
// while the other target still gets its turn. Frame updates need no starting frame, which is why
// "a.update" appears on frames 0 and 1 but the tick only on frame 1.
TEST_F(GxSchedulerTest, CallbackUnschedulingAllOfItsTargetRemovesTheTargetAfterItsTurn)
{
    RecordingTarget* first = target("a");
    RecordingTarget* second = target("b");
    first->onTick = [&] {
        m_scheduler->unscheduleAllForTarget(first);
        // The three are the fixture's reference, the timer element's and the update entry's.
        // Dropping them inside the callback could destroy the target whose code is still running.
        EXPECT_EQ(first->getReferenceCount(), 3u) << "the element and the update entry must outlive the callback";
    };
    m_scheduler->scheduleFrameUpdate(first, 0, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), first, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tockCallback(), first, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), second, 0.0f, kRepeatForever, 0.0f, false);
    runFrames(3, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.update", "a.update", "a.tick", "b.tick", "b.tick"}));
    EXPECT_EQ(first->getReferenceCount(), 1u);
}

// The removed target is the very one the loop would visit next, so the loop must find its way from
// the first to the third. Frame 0 only starts the clocks, so "b" never gets to fire.
TEST_F(GxSchedulerTest, CallbackUnschedulingTheNextTargetRemovesItAtOnce)
{
    RecordingTarget* first = target("a");
    RecordingTarget* second = target("b");
    RecordingTarget* third = target("c");
    first->onTick = [&] { m_scheduler->unscheduleAllForTarget(second); };
    for (RecordingTarget* each : {first, second, third}) {
        m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), each, 0.0f, kRepeatForever, 0.0f, false);
    }
    runFrames(2, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.tick", "c.tick"}));
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

// The tick on frame 1 empties the scheduler while it is walking its targets. The updates of frames
// 0 and 1 have run by then, but the tock, the second target's tick and all of frame 2 must be
// absent.
TEST_F(GxSchedulerTest, CallbackUnschedulingEverythingStopsTheFrameSafely)
{
    RecordingTarget* first = target("a");
    RecordingTarget* second = target("b");
    first->onTick = [&] { m_scheduler->unscheduleAll(); };
    m_scheduler->scheduleFrameUpdate(second, 1, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), first, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tockCallback(), first, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), second, 0.0f, kRepeatForever, 0.0f, false);
    runFrames(3, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"b.update", "b.update", "a.tick"}));
    EXPECT_FALSE(m_scheduler->isCallbackScheduled(RecordingTarget::tickCallback(), second));
}

// Smaller priorities run first, and equal ones keep the order in which they were scheduled.
// Scheduling in mixed order shows that the list is sorted on insertion and not merely appended to.
TEST_F(GxSchedulerTest, UpdatesRunByPriorityAndThenInSchedulingOrder)
{
    RecordingTarget* late = target("late");
    RecordingTarget* zeroA = target("zeroA");
    RecordingTarget* early = target("early");
    RecordingTarget* zeroB = target("zeroB");
    RecordingTarget* system = target("system");
    RecordingTarget* earlyToo = target("earlyToo");
    m_scheduler->scheduleFrameUpdate(late, 5, false);
    m_scheduler->scheduleFrameUpdate(zeroA, 0, false);
    m_scheduler->scheduleFrameUpdate(early, -3, false);
    m_scheduler->scheduleFrameUpdate(zeroB, 0, false);
    m_scheduler->scheduleFrameUpdate(system, kSchedulerPrioritySystem, false);
    m_scheduler->scheduleFrameUpdate(earlyToo, -3, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), zeroA, 0.0f, kRepeatForever, 0.0f, false);
    runFrames(2, 0.1f);
    const std::vector<std::string> frame = {"system.update", "early.update", "earlyToo.update", "zeroA.update",
                                            "zeroB.update", "late.update"};
    std::vector<std::string> expected = frame;
    expected.insert(expected.end(), frame.begin(), frame.end());
    // Timers run after all updates, even those with a positive priority. The tick appears once in
    // two frames because frame 0 only starts its clock.
    expected.push_back("zeroA.tick");
    EXPECT_EQ(names(), expected);
}

// Unscheduling an update during a frame only marks its entry, which is skipped at once but keeps
// its reference until the frame is over.
TEST_F(GxSchedulerTest, UpdateUnscheduledDuringTheFrameIsSkippedAndRescheduleKeepsItsPriority)
{
    RecordingTarget* first = target("a");
    RecordingTarget* second = target("b");
    RecordingTarget* third = target("c");
    first->onUpdate = [&] {
        if (m_frame == 0) {
            m_scheduler->unscheduleFrameUpdate(second);
            EXPECT_EQ(second->getReferenceCount(), 2u) << "removal waits for the end of the frame";
        }
        // The third entry is still waiting for removal when it is scheduled again, so it is
        // revived in place and the new priority of -7 is ignored. Otherwise "c.update" would come
        // before "a.update" on frame 2.
        if (m_frame == 1) {
            m_scheduler->unscheduleFrameUpdate(third);
            m_scheduler->scheduleFrameUpdate(third, -7, false);
        }
    };
    m_scheduler->scheduleFrameUpdate(first, 0, false);
    m_scheduler->scheduleFrameUpdate(second, 0, false);
    m_scheduler->scheduleFrameUpdate(third, 0, false);
    runFrames(3, 0.1f);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.update", "c.update", "a.update", "c.update", "a.update",
                                                 "c.update"}));
}

// The two requests are paused by different routes, the update by its own argument and the timer by
// pauseTarget(), and one resumeTarget() must free both.
TEST_F(GxSchedulerTest, PausedTargetGetsNothingAndItsTimeStandsStill)
{
    RecordingTarget* paused = target("p");
    m_scheduler->scheduleFrameUpdate(paused, 0, true);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), paused, 1.0f, kRepeatForever, 0.0f, false);
    m_scheduler->pauseTarget(paused);
    runFrames(5, 0.5f);
    EXPECT_TRUE(m_log.empty());
    m_scheduler->resumeTarget(paused);
    runFrames(3, 0.5f);
    EXPECT_EQ(names(), (std::vector<std::string>{"p.update", "p.update", "p.update", "p.tick"}));
    // The five paused frames don't even start the clock. Frame 5 starts it, and two steps of 0.5
    // reach the interval of 1.0 on frame 7.
    EXPECT_EQ(framesOf("p.tick"), (std::vector<int>{7}));
}

// A step of 0.5 at a scale of 0.5 arrives as 0.25. One frame is enough, since a frame update is
// called from the first frame on.
TEST_F(GxSchedulerTest, TimeScaleMultipliesTheFrameTime)
{
    RecordingTarget* scaled = target("s");
    m_scheduler->setTimeScale(0.5f);
    m_scheduler->scheduleFrameUpdate(scaled, 0, false);
    runFrame(0.5f);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_FLOAT_EQ(m_log[0].elapsed, 0.25f);
}

TEST_F(GxSchedulerTest, TargetsAreHeldWhileScheduledAndNullOrEmptyRequestsAreIgnored)
{
    RecordingTarget* held = target("h");
    // The refusals are printed to standard output, so capturing it lets the test check them word
    // for word. A missing function and a missing target give the same message.
    testing::internal::CaptureStdout();
    m_scheduler->scheduleCallback(nullptr, held, 0.0f, 0, 0.0f, false);
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), nullptr, 0.0f, 0, 0.0f, false);
    m_scheduler->scheduleFrameUpdate(nullptr, 0, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: scheduler: refused to schedule a callback without a target or a function\n"
              "gx: scheduler: refused to schedule a callback without a target or a function\n"
              "gx: scheduler: refused to schedule a frame update without a target\n");
    EXPECT_FALSE(m_scheduler->isCallbackScheduled(nullptr, held));
    // These requests need no expectation: getting past them without a crash is the check.
    m_scheduler->unscheduleCallback(nullptr, held);
    m_scheduler->unscheduleAllForTarget(nullptr);

    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), held, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->scheduleFrameUpdate(held, 0, false);
    // One reference is the fixture's, one belongs to the timer element and one to the update
    // entry. Outside a running frame each is dropped as soon as its request is unscheduled, so the
    // count falls to 2 and then to 1.
    EXPECT_EQ(held->getReferenceCount(), 3u);
    m_scheduler->unscheduleCallback(RecordingTarget::tickCallback(), held);
    EXPECT_EQ(held->getReferenceCount(), 2u);
    m_scheduler->unscheduleFrameUpdate(held);
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

// The limit is inclusive: with -5, the updates at -5, 0 and 3 go, and the system one stays because
// its priority is lower still.
TEST_F(GxSchedulerTest, UnscheduleFromPriorityKeepsLowerUpdatesAndDropsEveryTimedTarget)
{
    RecordingTarget* system = target("system");
    RecordingTarget* timedLow = target("timedLow");
    RecordingTarget* low = target("low");
    RecordingTarget* zero = target("zero");
    RecordingTarget* high = target("high");
    m_scheduler->scheduleFrameUpdate(system, kSchedulerPrioritySystem, false);
    m_scheduler->scheduleFrameUpdate(timedLow, -100, false);
    m_scheduler->scheduleFrameUpdate(low, -5, false);
    m_scheduler->scheduleFrameUpdate(zero, 0, false);
    m_scheduler->scheduleFrameUpdate(high, 3, false);
    // A target with a timer loses its update entry too, whatever the entry's priority.
    m_scheduler->scheduleCallback(RecordingTarget::tickCallback(), timedLow, 0.0f, kRepeatForever, 0.0f, false);
    m_scheduler->unscheduleAllFromPriority(-5);
    runFrames(2, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"system.update", "system.update"}));
    // Clears the system update, the one entry that the priority limit left behind.
    m_scheduler->unscheduleAll();
}

}  // namespace
}  // namespace gx::test
