#include "engine/platform/view/GxRefreshClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace gx::test {
namespace {

constexpr double kPeriod = GxRefreshClock::kRefreshPeriod;
constexpr double kStart = 100.0;
constexpr double kClockTolerance = 1e-9;

// Time that moves only when the clock sleeps or the test advances it.
class FakeTime : public GxMonotonicTime {
public:
    double now() override { return current; }
    void sleepUntil(double deadline) override
    {
        sleeps.push_back(deadline);
        if (deadline > current) {
            current = deadline;
        }
    }

    double current = kStart;
    std::vector<double> sleeps;
};

TEST(GxRefreshClockTest, WithoutPresentsTheClockSleepsToEachRefreshAndCountsTheOnesALateCallMissed)
{
    FakeTime time;
    GxRefreshClock clock(&time);
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    EXPECT_NEAR(time.current, kStart + 2 * kPeriod, kClockTolerance);
    ASSERT_EQ(time.sleeps.size(), 2u);
    EXPECT_NEAR(time.sleeps[0], kStart + kPeriod, kClockTolerance);

    // A frame that took three and a half refreshes: three passed, and the next one is due on
    // the display's step, half a refresh later.
    time.current += 3.5 * kPeriod;
    EXPECT_EQ(clock.waitForRefreshes(), 3);
    EXPECT_EQ(time.sleeps.size(), 2u) << "refreshes already past need no sleep";
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    EXPECT_NEAR(time.current, kStart + 6 * kPeriod, kClockTolerance);
}

TEST(GxRefreshClockTest, APresentThatWaitedForTheBlankIsTheRefreshAndTheClockCountsOnFromIt)
{
    FakeTime time;
    GxRefreshClock clock(&time);
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    // Drawing and presenting in step with the display took most of a refresh.
    time.current += 0.9 * kPeriod;
    clock.notePresentInStepWithDisplay();
    const size_t sleepsBefore = time.sleeps.size();
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    EXPECT_EQ(time.sleeps.size(), sleepsBefore) << "the blank already happened";
    // The next refresh is due a period after the blank, not after the clock's own step.
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    EXPECT_NEAR(time.current, kStart + 1.9 * kPeriod + kPeriod, kClockTolerance);

    // A slow frame whose present waited for the third blank counts all three.
    time.current += 2.95 * kPeriod;
    clock.notePresentInStepWithDisplay();
    EXPECT_EQ(clock.waitForRefreshes(), 3);
}

TEST(GxRefreshClockTest, APresentThatDidNotWaitLeavesThePacingToTheClock)
{
    FakeTime time;
    GxRefreshClock clock(&time);
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    for (int frame = 0; frame < 3; ++frame) {
        time.current += 0.1 * kPeriod;
        clock.notePresentInStepWithDisplay();
        EXPECT_EQ(clock.waitForRefreshes(), 1);
    }
    EXPECT_NEAR(time.current, kStart + 4 * kPeriod, kClockTolerance);
    EXPECT_EQ(time.sleeps.size(), 4u);
}

TEST(GxRefreshClockTest, AnEarlyWakeSleepsAgainUntilTheRefreshIsDue)
{
    // The first two sleeps return halfway to their deadline, as after a signal.
    class InterruptedTime : public FakeTime {
    public:
        void sleepUntil(double deadline) override
        {
            sleeps.push_back(deadline);
            current = sleeps.size() <= 2 ? (current + deadline) / 2.0 : deadline;
        }
    };
    InterruptedTime time;
    GxRefreshClock clock(&time);
    EXPECT_EQ(clock.waitForRefreshes(), 1);
    EXPECT_EQ(time.sleeps.size(), 3u);
    EXPECT_NEAR(time.current, kStart + kPeriod, kClockTolerance);
}

}  // namespace
}  // namespace gx::test
