/*
 * Checks a GxApplication subclass against a driver that records calls instead of running frames:
 * how long the instance stays registered, when launch() starts the loop, and how seconds turn into
 * refresh counts. The fixture installs its driver before each test body and removes it afterwards,
 * so what the application asks of the driver lands in m_driver, where the tests read it back.
 */
#include "engine/platform/GxApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/platform/GxDisplayLinkDriver.h"

namespace gx::test {
namespace {

class RecordingDriver : public GxDisplayLinkDriver {
public:
    void startFrameLoop() override { ++starts; }
    void setFrameInterval(int refreshes) override { intervals.push_back(refreshes); }
    void stopFrameLoop() override {}

    int starts = 0;
    std::vector<int> intervals;
};

class TestApplication : public GxApplication {
public:
    explicit TestApplication(bool launches)
        : m_launches(launches)
    {
    }
    bool didFinishLaunching() override
    {
        ++launchCalls;
        return m_launches;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}

    int launchCalls = 0;

private:
    bool m_launches;
};

class GxApplicationTest : public ::testing::Test {
protected:
    // The installed driver is a raw pointer to a fixture member, so TearDown has to uninstall it
    // before the fixture is destroyed.
    void SetUp() override { installDisplayLinkDriver(&m_driver); }
    void TearDown() override { installDisplayLinkDriver(nullptr); }

    RecordingDriver m_driver;
};

TEST_F(GxApplicationTest, ApplicationIsRegisteredForItsLifetime)
{
    EXPECT_EQ(GxApplication::getInstance(), nullptr);
    {
        TestApplication application(true);
        EXPECT_EQ(GxApplication::getInstance(), &application);
    }
    EXPECT_EQ(GxApplication::getInstance(), nullptr);
}

TEST_F(GxApplicationTest, LaunchStartsTheFrameLoopOnlyWhenTheGameAgrees)
{
    TestApplication refusing(false);
    // launch() returns 0 whether or not the loop starts, so the driver's counter is what tells the
    // cases apart.
    EXPECT_EQ(refusing.launch(), 0);
    EXPECT_EQ(refusing.launchCalls, 1);
    EXPECT_EQ(m_driver.starts, 0);

    TestApplication agreeing(true);
    EXPECT_EQ(agreeing.launch(), 0);
    EXPECT_EQ(m_driver.starts, 1);

    installDisplayLinkDriver(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(agreeing.launch(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: application: no display-link driver is installed; the frame loop does not start\n");
}

TEST_F(GxApplicationTest, AnimationIntervalBecomesWholeRefreshesBetweenFrames)
{
    struct Case {
        double seconds;
        int refreshes;
    };
    // At 60 refreshes a second, 0.25 s gives 15 and 0.05 s gives 3. 0.01 s is 0.6 of a refresh and
    // still gives 1, as do zero, negative and NaN intervals; 1e300 s is capped at the largest int.
    const Case cases[] = {
        {1.0 / 60.0, 1}, {0.25, 15}, {1.0 / 30.0, 2}, {0.05, 3}, {0.01, 1}, {0.0, 1}, {-1.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {1e300, std::numeric_limits<int>::max()},
    };
    TestApplication application(true);
    for (const Case& c : cases) {
        EXPECT_EQ(GxApplication::refreshesPerFrame(c.seconds), c.refreshes) << c.seconds;
    }
    application.setAnimationInterval(0.25);
    application.setAnimationInterval(1.0 / 60.0);
    EXPECT_EQ(m_driver.intervals, (std::vector<int>{15, 1}));
}

}  // namespace
}  // namespace gx::test
