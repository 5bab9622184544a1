/*
 * Drives the frame loop with fake display refreshes and notes the refresh at which each firing
 * happens, so most timing is checked without real waiting. An animation interval set on the
 * application travels through the installed display link driver to the loop, which counts
 * refreshes from its source and fires when enough have passed. The loop, the pump and the test
 * share one fake source, whose running total is their common time. The director tests use the real
 * firing instead, with a source that does not wait, and check frames drawn, delta time and
 * retiming on pause.
 */
#include "engine/platform/view/GxFrameLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/platform/app/GxApplication.h"
#include "engine/platform/view/GxRefreshSource.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// Hands out scripted refresh counts (1 once the script runs out) and numbers every refresh.
class FakeRefreshSource : public GxRefreshSource {
public:
    // A count above 1 plays a late wake-up, with several refreshes passing in one call. The number
    // of calls is kept apart from the number of refreshes, so a test can also prove that the loop
    // did not wait at all.
    int waitForRefreshes() override
    {
        ++calls;
        const int refreshes = next < script.size() ? script[next++] : 1;
        refreshesSoFar += refreshes;
        return refreshes;
    }

    std::vector<int> script;
    size_t next = 0;
    int calls = 0;
    int refreshesSoFar = 0;
};

// Records at which refresh each firing happened instead of running the director.
class RecordingLoop : public GxFrameLoop {
public:
    explicit RecordingLoop(FakeRefreshSource* source)
        : GxFrameLoop(source)
        , m_source(source)
    {
    }

    std::vector<int> firedAt;
    // Runs after each firing with the firing's number (1 for the first).
    std::function<void(int)> afterFiring;

protected:
    // The refresh is recorded before the callback runs, so the size of the list is already this
    // firing's number. The callback may retime or stop the loop from inside the firing.
    void fire() override
    {
        firedAt.push_back(m_source->refreshesSoFar);
        if (afterFiring) {
            afterFiring(static_cast<int>(firedAt.size()));
        }
    }

private:
    FakeRefreshSource* m_source;
};

// Ends the run once the display has refreshed a given number of times.
class RefreshLimitPump : public GxEventPump {
public:
    RefreshLimitPump(const FakeRefreshSource* source, int limit)
        : m_source(source)
        , m_limit(limit)
    {
    }
    // The loop asks this before it waits, so the refresh that reaches the limit is still handled
    // and the refusal comes on the following call.
    bool pumpEvents() override
    {
        ++pumps;
        return m_source->refreshesSoFar < m_limit;
    }

    int pumps = 0;

private:
    const FakeRefreshSource* m_source;
    int m_limit;
};

// Exists so that tests can call setAnimationInterval(); its own callbacks do nothing.
class StubApplication : public GxApplication {
public:
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
};

class GxFrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { installDisplayLinkDriver(&m_loop); }
    void TearDown() override { installDisplayLinkDriver(nullptr); }

    // Declared before the loop, which keeps a pointer to it.
    FakeRefreshSource m_source;
    RecordingLoop m_loop{&m_source};
    StubApplication m_application;
};

TEST_F(GxFrameLoopTest, AnimationIntervalFiresTheMainLoopEveryNthRefresh)
{
    // Seconds asked for, firings expected within 60 refreshes, and the refresh of the first firing
    // (0 when there is none).
    struct Case {
        double seconds;
        int firings;
        int firstAt;
    };
    // One second of a 60 Hz display.
    const Case cases[] = {
        {1.0 / 60.0, 60, 1}, {1.0 / 30.0, 30, 2}, {0.05, 20, 3}, {0.1, 10, 6},
        {0.25, 4, 15}, {0.5, 2, 30}, {1.0, 1, 60}, {2.0, 0, 0},
    };
    // An interval becomes seconds times 60 refreshes: 0.05 s is 3, so the loop fires at 3, 6 and
    // so on up to 60, which makes 20 firings. Two seconds are 120 refreshes, more than the run
    // lasts, so nothing fires.
    for (const Case& c : cases) {
        // Assigned in place: the loop and its recorder keep pointing at the same object while its
        // counts go back to zero.
        m_source = FakeRefreshSource();
        m_loop.firedAt.clear();
        m_application.setAnimationInterval(c.seconds);
        m_loop.startFrameLoop();
        RefreshLimitPump pump(&m_source, 60);
        m_loop.run(&pump);
        EXPECT_EQ(static_cast<int>(m_loop.firedAt.size()), c.firings) << c.seconds;
        if (c.firings > 0) {
            EXPECT_EQ(m_loop.firedAt.front(), c.firstAt) << c.seconds;
        }
    }
}

TEST_F(GxFrameLoopTest, RetimingCountsTheNewIntervalFromTheNextRefresh)
{
    m_application.setAnimationInterval(1.0 / 60.0);
    // The change happens inside the third firing, in the middle of a run. From refresh 3 the new
    // interval of 15 gives 18 and 33; the next would be 48, past the limit of 40.
    m_loop.afterFiring = [this](int firing) {
        if (firing == 3) {
            m_application.setAnimationInterval(0.25);
        }
    };
    m_loop.startFrameLoop();
    RefreshLimitPump pump(&m_source, 40);
    m_loop.run(&pump);
    EXPECT_EQ(m_loop.firedAt, (std::vector<int>{1, 2, 3, 18, 33}));
}

TEST_F(GxFrameLoopTest, MissedRefreshesFireOnceAndKeepTheDisplaysStep)
{
    m_application.setAnimationInterval(0.25);
    // One wait reports 40 refreshes, two whole intervals of 15 and 10 more. If the loop dropped
    // those 10, the second firing would come at 55 instead of 45.
    m_source.script = {40};
    m_loop.startFrameLoop();
    RefreshLimitPump pump(&m_source, 70);
    m_loop.run(&pump);
    // 40 refreshes at once are one frame, 10 refreshes into the next interval of 15.
    EXPECT_EQ(m_loop.firedAt, (std::vector<int>{40, 45, 60}));
}

TEST_F(GxFrameLoopTest, RunEndsAtTheFiringLimitWhenThePumpRefusesOrWhenTheLinkStops)
{
    // No interval was set, so the loop fires at each refresh and seven firings take seven waits. A
    // null pump is allowed and never ends the run.
    m_loop.startFrameLoop();
    EXPECT_EQ(m_loop.run(nullptr, 7), 7u);
    EXPECT_EQ(m_source.calls, 7);

    // Two more refreshes are allowed, yet the pump is asked three times: twice it agrees, and the
    // third time it refuses before another wait begins.
    RefreshLimitPump pump(&m_source, m_source.refreshesSoFar + 2);
    EXPECT_EQ(m_loop.run(&pump), 2u);
    EXPECT_EQ(pump.pumps, 3);

    // The list of firings carries over from the runs above, 7 and 2, so number 11 is the second of
    // this run. The firing that stops the link is still counted in the result.
    m_loop.afterFiring = [this](int firing) {
        if (firing == 11) {
            m_loop.stopFrameLoop();
        }
    };
    EXPECT_EQ(m_loop.run(nullptr), 2u);
    EXPECT_FALSE(m_loop.isRunning());

    const int callsBefore = m_source.calls;
    EXPECT_EQ(m_loop.run(nullptr, 5), 0u) << "a stopped link neither waits nor fires";
    EXPECT_EQ(m_source.calls, callsBefore);
}

TEST_F(GxFrameLoopTest, IntervalsBelowOneRefreshFireAtEveryRefresh)
{
    // Zero and negative intervals are raised to 1, so the loop cannot be left with an interval it
    // never completes.
    m_loop.setFrameInterval(0);
    EXPECT_EQ(m_loop.getFrameInterval(), 1);
    m_loop.setFrameInterval(-4);
    EXPECT_EQ(m_loop.getFrameInterval(), 1);
    m_loop.startFrameLoop();
    EXPECT_EQ(m_loop.run(nullptr, 3), 3u);
    EXPECT_EQ(m_loop.firedAt, (std::vector<int>{1, 2, 3}));
}

class GxFrameLoopDirectorTest : public DirectorFixture<GLTest> {
protected:
    // The loop was a local of the test body and is already gone here, so the driver pointer is
    // cleared before the base fixture takes the director down.
    void TearDown() override
    {
        installDisplayLinkDriver(nullptr);
        DirectorFixture<GLTest>::TearDown();
    }
};

TEST_F(GxFrameLoopDirectorTest, EachFiringDrawsOneDirectorFrame)
{
    GxImmediateRefreshSource source;
    GxFrameLoop loop(&source);
    installDisplayLinkDriver(&loop);
    m_director->runWithScene(GxScene::create());
    loop.startFrameLoop();
    // Read after the scene has been started, so the difference holds just the frames drawn by
    // run().
    const uint32_t framesBefore = m_director->getTotalFrames();
    EXPECT_EQ(loop.run(nullptr, 4), 4u);
    EXPECT_EQ(m_director->getTotalFrames(), framesBefore + 4);
}

TEST_F(GxFrameLoopDirectorTest, AsTheDirectorsClockTheImmediateSourceMakesEachFrameASixtiethOfASecond)
{
    GxImmediateRefreshSource source;
    GxFrameLoop loop(&source);
    installDisplayLinkDriver(&loop);
    // The same source paces the loop and tells the director the time, so one wait moves the clock
    // by exactly one refresh.
    m_director->setClock(&source);
    m_director->runWithScene(GxScene::create());
    loop.startFrameLoop();
    // Forty milliseconds are more than two refreshes, so a director reading real time would report
    // a delta of at least 0.04 s rather than about 0.0167 s.
    for (int frame = 0; frame < 3; ++frame) {
        // However long a frame takes to draw, it moves the game on by one refresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        EXPECT_EQ(loop.run(nullptr, 1), 1u);
        // The director's clock counts whole microseconds.
        EXPECT_NEAR(m_director->getDeltaTime(), 1.0f / 60.0f, 1e-6f) << "frame " << frame;
    }
    // The source is a local and the fixture's TearDown() here resets only the driver, so the clock
    // is detached before the source goes out of scope.
    m_director->setClock(nullptr);
}

TEST_F(GxFrameLoopDirectorTest, PausingTheDirectorRetimesTheLinkToEveryFifteenthRefresh)
{
    StubApplication application;
    GxImmediateRefreshSource source;
    GxFrameLoop loop(&source);
    installDisplayLinkDriver(&loop);
    m_director->runWithScene(GxScene::create());
    EXPECT_EQ(loop.getFrameInterval(), 1);
    // The test never sets an interval itself: pausing and resuming reach the loop through the
    // installed driver. Fifteen refreshes are a quarter of a second at 60 Hz.
    m_director->pause();
    EXPECT_EQ(loop.getFrameInterval(), 15);
    m_director->resume();
    EXPECT_EQ(loop.getFrameInterval(), 1);
}

}  // namespace
}  // namespace gx::test
