/*
 * Drives the director through whole frames on a clock the tests move by hand, and checks order,
 * timing and lifetime. A frame runs the scheduled updates, then a waiting scene switch, then the
 * drawing of scene and overlay, and at its end drains the autorelease pool. Probe nodes and scenes
 * write what happens to them into one shared log, and comparing it whole also proves what did not
 * happen. The later tests call the director directly for projection, sizes, refusals, configured
 * defaults and cached textures. A shutdown ends the director, and the next getInstance starts a
 * fresh one.
 */
#include "engine/core/director/GxDirector.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/actions/interval/GxMoveBy.h"
#include "engine/core/base/GxBool.h"
#include "engine/core/director/GxConfiguration.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/director/GxDisplayLinkDirector.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/director/GxScheduler.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/platform/app/GxApplication.h"
#include "engine/platform/view/GxDisplayLinkDriver.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// In microseconds, rounded up from 16666.67.
constexpr int32_t kSixtiethOfASecond = 16667;

class GxDirectorFrameTest : public DirectorGLTest {
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        m_director->setGLView(&m_view);
        // Updated every frame from the start, like any target scheduled while unpaused.
        m_updater = ProbeNode::create("updater", &m_log);
        m_director->getScheduler()->scheduleFrameUpdate(m_updater, 0, false);
    }

    ProbeScene* scene(const std::string& name) { return ProbeScene::create(name, &m_log); }
    // The clock moves before the loop runs, so the argument is the delta this frame measures. It
    // may be negative.
    void frame(int32_t microseconds)
    {
        m_clock.advance(microseconds);
        m_director->mainLoop();
    }

    // Not owned by the fixture: once a frame has drained the pool, the scheduler's reference keeps
    // the node alive, and the director's shutdown frees it.
    ProbeNode* m_updater = nullptr;
};

TEST_F(GxDirectorFrameTest, SchedulerRunsBeforeThePendingSceneSwitchAndTheSceneIsDrawnAfterIt)
{
    m_director->runWithScene(scene("first"));
    EXPECT_EQ(m_director->getRunningScene(), nullptr) << "the switch waits for the next frame";
    frame(kSixtiethOfASecond);
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "first.enter", "first.enterDone", "first.draw"}));

    m_log.clear();
    m_updater->onUpdate = [this] {
        m_updater->onUpdate = nullptr;
        m_director->replaceScene(scene("second"));
    };
    frame(kSixtiethOfASecond);
    // A scene asked for during the update phase comes in within the same frame, because the switch
    // follows the updates. The old scene has exited and is destroyed before the new one enters.
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "first.exitBegin", "first.exit", "first.cleanup",
                                               "first.destroyed", "second.enter", "second.enterDone",
                                               "second.draw"}));
    EXPECT_TRUE(m_director->isSendCleanupToScene());
    EXPECT_EQ(m_director->getTotalFrames(), 2u);
    // One buffer swap for each of the two frames.
    EXPECT_EQ(m_view.swaps, 2);
}

TEST_F(GxDirectorFrameTest, FrameTimeIsMeasuredFromTheStartOfTheAnimationAndNeverNegative)
{
    struct Step {
        const char* label;
        int32_t advance;
        bool clockFails;
        float expectedDelta;
    };
    m_director->runWithScene(scene("scene"));
    // A step back in time gives 0 but becomes the new starting point, so the next frame measures
    // 0.01 s at once. A failed read also gives 0 but leaves the last good time in place, so the
    // frame after it covers 30000 + 10000 microseconds, which is 0.04 s.
    const Step steps[] = {
        {"first frame measures from runWithScene", 20000, false, 0.02f},
        {"ordinary frame", 15000, false, 0.015f},
        {"clock set back", -5000000, false, 0.0f},
        {"after a step back", 10000, false, 0.01f},
        {"clock read fails", 30000, true, 0.0f},
        {"measured from the last good read", 10000, false, 0.04f},
        {"clock stands still", 0, false, 0.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        m_clock.fails = step.clockFails;
        frame(step.advance);
        EXPECT_NEAR(m_director->getDeltaTime(), step.expectedDelta, 1e-5);
        // The scheduler must hand its targets the same delta that the director reports.
        EXPECT_NEAR(m_updater->lastDelta, step.expectedDelta, 1e-5);
    }
}

TEST_F(GxDirectorFrameTest, PausedDirectorDrawsWithoutUpdatingAndResumesWithoutATimeJump)
{
    m_director->runWithScene(scene("scene"));
    frame(kSixtiethOfASecond);
    m_director->pause();
    EXPECT_TRUE(m_director->isPaused());
    // A paused director slows down to four frames a second.
    EXPECT_DOUBLE_EQ(m_director->getAnimationInterval(), 0.25);
    m_log.clear();
    frame(250000);
    frame(250000);
    EXPECT_EQ(m_log, (std::vector<std::string>{"scene.draw", "scene.draw"}));
    // One frame before the pause and two during it: paused frames are counted as well.
    EXPECT_EQ(m_director->getTotalFrames(), 3u);

    // A minute passes while paused. Resuming must take the current time as its new start, or the
    // next update would get a delta of 60.01 s instead of 0.01 s.
    m_clock.advance(60000000);
    m_director->resume();
    EXPECT_FALSE(m_director->isPaused());
    EXPECT_DOUBLE_EQ(m_director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(m_director->getDeltaTime(), 0.0f);
    m_log.clear();
    frame(10000);
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "scene.draw"}));
    EXPECT_NEAR(m_updater->lastDelta, 0.01f, 1e-5);
}

TEST_F(GxDirectorFrameTest, PausingTwiceKeepsTheFirstSavedIntervalAndResumingUnpausedDoesNothing)
{
    m_director->runWithScene(scene("scene"));
    m_director->resume();
    EXPECT_DOUBLE_EQ(m_director->getAnimationInterval(), 1.0 / 60.0);
    m_director->pause();
    // A second pause that saved the interval again would save the paused 0.25 s, and resuming
    // would then bring that back instead of 1/60 s.
    m_director->pause();
    m_director->resume();
    EXPECT_DOUBLE_EQ(m_director->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(GxDirectorFrameTest, OnlyTheLastOfSeveralReplacementsBecomesTheRunningScene)
{
    m_director->runWithScene(scene("first"));
    frame(kSixtiethOfASecond);
    m_log.clear();
    m_director->replaceScene(scene("second"));
    // Overwrites the waiting scene. The second one is then held by the pool alone, so it dies at
    // the end of the frame without ever having entered.
    m_director->replaceScene(scene("third"));
    endFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"second.destroyed"}));
    m_log.clear();
    frame(kSixtiethOfASecond);
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "first.exitBegin", "first.exit", "first.cleanup",
                                               "first.destroyed", "third.enter", "third.enterDone", "third.draw"}));
}

TEST_F(GxDirectorFrameTest, ReplacingWithNoSceneRunningRunsTheSceneInstead)
{
    testing::internal::CaptureStdout();
    m_director->replaceScene(scene("only"));
    // Neither null call may disturb the scene that is already waiting, which still comes up in the
    // next frame.
    m_director->replaceScene(nullptr);
    m_director->runWithScene(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: director: no scene is running to be replaced; running the new scene instead\n"
              "gx: director: refused to replace the scene by a null scene\n"
              "gx: director: refused to run a null scene\n");
    frame(kSixtiethOfASecond);
    ASSERT_NE(m_director->getRunningScene(), nullptr);
    // No scene ran before this one, so there is none to clean up.
    EXPECT_FALSE(m_director->isSendCleanupToScene());
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "only.enter", "only.enterDone", "only.draw"}));
}

TEST_F(GxDirectorFrameTest, StoppedAnimationDoesNothingAtAllInTheMainLoop)
{
    m_director->runWithScene(scene("scene"));
    m_director->stopAnimation();
    std::vector<std::string> destroyed;
    // Nothing but the pool holds this node, so its destruction marks the moment the pool is
    // drained. Its separate log leaves m_log free to show that the frame did nothing.
    ProbeNode::create("pending", &destroyed);
    frame(kSixtiethOfASecond);
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(destroyed.empty()) << "the frame's pool is not drained either";
    EXPECT_EQ(m_director->getTotalFrames(), 0u);
    m_director->startAnimation();
    frame(kSixtiethOfASecond);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"pending.destroyed"}));
}

TEST_F(GxDirectorFrameTest, ShutdownTakesTheSceneOutClosesTheViewAndLeavesAFreshDirector)
{
    m_director->runWithScene(scene("scene"));
    frame(kSixtiethOfASecond);
    m_log.clear();
    // The request only takes effect in the main loop, which then shuts down instead of running a
    // frame: the log below has no update and no draw.
    m_director->requestShutdown();
    m_director->mainLoop();
    // The updater goes before the scene exits, so the scheduler has let go of its targets by then.
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.destroyed", "scene.exitBegin", "scene.exit", "scene.cleanup",
                                               "scene.destroyed"}));
    EXPECT_EQ(m_view.closes, 1);
    // The old director is gone, so this call makes a new one, and the fixture's m_director must
    // not be used from here on.
    GxDirector* fresh = GxDirector::getInstance();
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
}

TEST_F(GxDirectorFrameTest, ShutdownBeforeTheFirstFrameFreesTheWaitingSceneWithItsRunningActions)
{
    ProbeScene* waiting = scene("waiting");
    ProbeNode* mover = ProbeNode::create("mover", &m_log);
    waiting->addChild(mover);
    // The scene never enters, so this action makes no step. Being registered must still not keep
    // the mover alive past the shutdown.
    mover->runAction(GxMoveBy::create(10.0f, GxPoint(10.0f, 0.0f)));
    m_director->runWithScene(waiting);
    m_director->requestShutdown();
    m_director->mainLoop();
    // A scene that never entered gets no exit and no cleanup calls; it is simply destroyed, and
    // its child after it.
    EXPECT_EQ(m_log, (std::vector<std::string>{"waiting.destroyed", "mover.destroyed", "updater.destroyed"}));
}

TEST_F(GxDirectorFrameTest, OverlayIsDrawnOverEverySceneAndRunsUntilReplaced)
{
    m_director->runWithScene(scene("first"));
    ProbeNode* overlay = ProbeNode::create("overlay", &m_log);
    // Unlike a scene, the overlay enters at once and does not wait for a frame, which is why its
    // two entries stand first in the log.
    m_director->setOverlayNode(overlay);
    int ticks = 0;
    overlay->onUpdate = [&ticks] { ++ticks; };
    overlay->scheduleUpdate();
    frame(kSixtiethOfASecond);
    EXPECT_EQ(m_log, (std::vector<std::string>{"overlay.enter", "overlay.enterDone", "updater.update", "overlay.update",
                                               "first.enter", "first.enterDone", "first.draw", "overlay.draw"}));

    // A scene change leaves the overlay running and on top.
    m_log.clear();
    m_director->replaceScene(scene("second"));
    frame(kSixtiethOfASecond);
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "overlay.update", "first.exitBegin", "first.exit",
                                               "first.cleanup", "first.destroyed", "second.enter", "second.enterDone",
                                               "second.draw", "overlay.draw"}));
    // One tick for each frame, without a gap at the scene change.
    EXPECT_EQ(ticks, 2);

    // A node with a parent is refused; a replaced overlay leaves and is released (the frames have
    // drained the pool, so the director held the last reference).
    GxNode* parent = GxNode::create();
    ProbeNode* child = ProbeNode::create("child", &m_log);
    parent->addChild(child);
    testing::internal::CaptureStdout();
    m_director->setOverlayNode(child);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(m_director->getOverlayNode(), overlay);
    m_log.clear();
    // Null takes the overlay out immediately, with exit, cleanup and release, before another frame
    // runs.
    m_director->setOverlayNode(nullptr);
    EXPECT_EQ(m_log, (std::vector<std::string>{"overlay.exitBegin", "overlay.exit", "overlay.cleanup",
                                               "overlay.destroyed"}));
    m_log.clear();
    frame(kSixtiethOfASecond);
    // The parent was held by the pool alone, so it and its child go when this frame drains the
    // pool, after the drawing.
    EXPECT_EQ(m_log, (std::vector<std::string>{"updater.update", "second.draw", "child.destroyed"}));
}

TEST_F(GxDirectorFrameTest, StatisticsAreCountedEveryHalfSecondAndFormattedWithinTheirRoom)
{
    m_director->setDisplayStats(true);
    m_director->runWithScene(scene("scene"));
    // Each frame's own work takes a millisecond of the clock.
    m_updater->onUpdate = [this] { m_clock.advance(1000); };
    frame(200000);
    frame(200000);
    // So far 0.2 + 0.201 s have passed, short of the half second, so no text has been written yet.
    EXPECT_STREQ(m_director->getStatsText(kStatsFrameRate), "");
    // The greatest 32-bit value has ten digits. The text has room for nine, so it ends as
    // 429496729 instead of running past its buffer.
    gxDrawCallCount = 4294967295u;
    frame(200000);
    // The counter starts again from 0 after a refresh.
    EXPECT_EQ(gxDrawCallCount, 0u);
    // Three frames in 0.2 + 0.201 + 0.201 seconds (each frame's work counts into the next).
    EXPECT_NEAR(m_director->getFrameRate(), 4.98339f, 1e-4);
    // 3 / 0.602 is 4.983, which one decimal shows as 5.0. The seconds per frame are the work
    // within one frame, here 1000 microseconds.
    EXPECT_STREQ(m_director->getStatsText(kStatsFrameRate), "5.0");
    EXPECT_STREQ(m_director->getStatsText(kStatsSecondsPerFrame), "0.001");
    EXPECT_STREQ(m_director->getStatsText(kStatsDrawCalls), "429496729");
    EXPECT_NEAR(m_director->getSecondsPerFrame(), 0.001f, 1e-6);
    gxDrawCallCount = 7;
    // A single frame longer than half a second is enough for a refresh. The draw count is padded
    // with blanks to four places.
    frame(600000);
    EXPECT_STREQ(m_director->getStatsText(kStatsDrawCalls), "   7");
}

// Writes down what reaches the display link: the number of refreshes per frame for an interval,
// and 0 for a start of the frame loop. Stops leave no entry.
class RecordingDriver : public GxDisplayLinkDriver {
public:
    void startFrameLoop() override { intervals.push_back(0); }
    void setFrameInterval(int refreshes) override { intervals.push_back(refreshes); }
    void stopFrameLoop() override {}
    std::vector<int> intervals;
};

// Has no behaviour of its own; its presence gives the director an application through which to
// pass interval changes on.
class TestApplication : public GxApplication {
public:
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
};

TEST_F(GxDirectorFrameTest, AnimationIntervalReachesTheDisplayLinkThroughTheApplication)
{
    RecordingDriver driver;
    TestApplication application;
    installDisplayLinkDriver(&driver);
    m_director->runWithScene(scene("scene"));
    m_director->pause();
    m_director->resume();
    m_director->stopAnimation();
    m_director->setAnimationInterval(1.0 / 30.0);
    m_director->startAnimation();
    // The driver is a local object, so it has to be uninstalled before it goes out of scope.
    installDisplayLinkDriver(nullptr);
    // At 60 refreshes a second, 1/60 s is 1, the paused 0.25 s is 15, and resuming gives 1 again.
    // The 1/30 s set while stopped arrives once, as 2. No 0 appears, so none of these calls
    // started the frame loop itself.
    EXPECT_EQ(driver.intervals, (std::vector<int>{1, 15, 1, 2}));
}

using GxDirectorViewTest = DirectorGLTest;

TEST_F(GxDirectorViewTest, DefaultProjectionIsThreeDimensionalOverTheWholeWindow)
{
    m_director->setGLView(&m_view);
    EXPECT_EQ(m_director->getProjection(), kProjection3D);
    EXPECT_DOUBLE_EQ(m_director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(m_director->getWinSize().width, 320);
    EXPECT_EQ(m_director->getWinSize().height, 480);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 480);

    Mat4 projection;
    Mat4 modelView;
    matrixStackGet(kMatrixModeProjection, &projection);
    matrixStackGet(kMatrixModeModelView, &modelView);
    // A 60 degree view gives 1 / tan(30 degrees), about 1.732, for the height, and dividing by the
    // aspect 320 / 480 gives 2.598 for the width. The depth terms fit a near plane at 0.1 and a
    // far plane at twice the eye's distance, 830.02: -(830.02 + 0.1) / (830.02 - 0.1) is
    // -1.000241.
    EXPECT_NEAR(projection.mat[0], 2.598129, 1e-4);
    EXPECT_NEAR(projection.mat[5], 1.732086, 1e-4);
    EXPECT_NEAR(projection.mat[10], -1.000241, 1e-5);
    EXPECT_NEAR(projection.mat[14], -0.200024, 1e-5);
    // The eye sits at zeye = 480 / 1.1566 above the window's centre.
    EXPECT_NEAR(modelView.mat[12], -160, 1e-3);
    EXPECT_NEAR(modelView.mat[13], -240, 1e-3);
    EXPECT_NEAR(modelView.mat[14], -415.0095, 1e-2);
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST_F(GxDirectorViewTest, ConvertToGLFlipsTheViewsTopLeftPointsUnderEitherProjection)
{
    m_director->setGLView(&m_view);
    struct Case {
        GxPoint design;
        GxPoint gl;
    };
    // x stays and y becomes 480 - y, so (10, 20) turns into (10, 460).
    const Case cases[] = {{{0, 0}, {0, 480}}, {{160, 240}, {160, 240}}, {{320, 480}, {320, 0}}, {{10, 20}, {10, 460}}};
    // The perspective's eye distance (h / 1.1566) and angle factor are rounded constants, so its
    // window edges land within half a point; the orthographic projection is exact.
    const struct {
        int32_t projection;
        float tolerance;
    } projections[] = {{kProjection3D, 0.5f}, {kProjection2D, 0.001f}};
    for (const auto& p : projections) {
        m_director->setProjection(p.projection);
        for (const Case& c : cases) {
            const GxPoint converted = m_director->convertToGL(c.design);
            EXPECT_NEAR(converted.x, c.gl.x, p.tolerance) << "projection " << p.projection;
            EXPECT_NEAR(converted.y, c.gl.y, p.tolerance) << "projection " << p.projection;
        }
    }
}

TEST_F(GxDirectorViewTest, DesignResolutionChangeOfTheDirectorsViewResizesTheWindow)
{
    m_director->setGLView(&m_view);
    // Half the frame's size in both directions, so one design point covers two pixels. The window
    // must shrink to 160 x 240 points while the viewport keeps its 320 pixels.
    m_view.setDesignResolutionSize(160, 240, kResolutionShowAll);
    EXPECT_EQ(m_director->getWinSize().width, 160);
    EXPECT_EQ(m_director->getWinSize().height, 240);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320) << "the window's points are the view's design points";
    m_director->setContentScaleFactor(2);
    // Pixels are points times the content scale factor: 160 * 2 and 240 * 2.
    EXPECT_EQ(m_director->getWinSizeInPixels().width, 320);
    EXPECT_EQ(m_director->getWinSizeInPixels().height, 480);

    RecordingGLView otherView(640, 960);
    // The director must react to changes of its own view alone, even though another view exists.
    otherView.setDesignResolutionSize(10, 10, kResolutionShowAll);
    EXPECT_EQ(m_director->getWinSize().width, 160) << "another view leaves the director alone";
}

TEST_F(GxDirectorViewTest, FrameClearsToOpaqueBlackAndLeavesNoGLError)
{
    m_director->setGLView(&m_view);
    // Paints the surface red first, so the black pixel read at the end can only come from the
    // director's own clear.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_director->applyDefaultGLState();
    m_director->drawScene();
    EXPECT_EQ(pixelAt(5, 5), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

using GxDirectorTest = DirectorTest;

TEST_F(GxDirectorTest, WithoutAViewConversionsAndViewportCallsAreHarmless)
{
    EXPECT_EQ(m_director->getOpenGLView(), nullptr);
    // With no view to measure against, the point comes back unchanged.
    const GxPoint converted = m_director->convertToGL(GxPoint(12, 34));
    EXPECT_EQ(converted.x, 12);
    EXPECT_EQ(converted.y, 34);
    EXPECT_EQ(m_director->getVisibleOrigin().x, 0);
    EXPECT_EQ(m_director->getVisibleOrigin().y, 0);
    m_director->setViewportToWindow();
    testing::internal::CaptureStdout();
    m_director->setGLView(nullptr);
    m_director->setProjection(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: director: refused a null GL view\ngx: director: refused unknown projection 7\n");
}

TEST_F(GxDirectorTest, DirectorOwnsItsPartsAndReportsAStableTypeId)
{
    EXPECT_EQ(m_director->getTypeId(), 199346896u);
    // Asked a second time, because the id must stay the same between calls.
    EXPECT_EQ(m_director->getTypeId(), 199346896u);
    EXPECT_NE(dynamic_cast<GxDisplayLinkDirector*>(m_director), nullptr);
    ASSERT_NE(m_director->getScheduler(), nullptr);
    ASSERT_NE(m_director->getActionManager(), nullptr);
    ASSERT_NE(m_director->getKeypadDispatcher(), nullptr);
    ASSERT_NE(m_director->getAccelerometer(), nullptr);
    EXPECT_FALSE(m_director->isDisplayStats());

    GxScheduler* scheduler = GxScheduler::create();
    m_director->setScheduler(scheduler);
    EXPECT_EQ(scheduler->getReferenceCount(), 2u);
    // Setting the scheduler it already has must leave the count at 2; a retain without the
    // matching release would make it 3.
    m_director->setScheduler(scheduler);
    EXPECT_EQ(scheduler->getReferenceCount(), 2u);
}

// Runs without a fixture, so each case shuts the director down itself and the shared texture
// defaults are put back by hand at the end.
TEST(GxDirectorTextureDefaultsTest, PixelFormatForImagesAndPVRPremultiplicationComeFromTheConfiguration)
{
    struct Case {
        // Null: the key is not set.
        const char* pixelFormat;
        bool pvrPremultiplied;
        GxTexturePixelFormat expected;
    };
    // Each director starts over a format of A8, which only unknown text leaves in place.
    const Case cases[] = {
        {nullptr, false, kGxTexturePixelFormatRGBA8888},
        {"rgba8888", true, kGxTexturePixelFormatRGBA8888},
        {"rgba4444", false, kGxTexturePixelFormatRGBA4444},
        {"rgba5551", true, kGxTexturePixelFormatRGB5A1},
        {"rgb565", false, kGxTexturePixelFormatA8},
        {"RGBA4444", true, kGxTexturePixelFormatA8},
    };
    for (const Case& c : cases) {
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatA8);
        // Starts from the opposite of the expected flag, so the check below passes only if the
        // director wrote it, even when the key is missing and the result is false.
        GxTexture2D::setPVRPremultipliedAlpha(!c.pvrPremultiplied);
        GxDictionary* settings = GxConfiguration::getInstance()->getSettings();
        if (c.pixelFormat != nullptr) {
            auto* text = new GxString(c.pixelFormat);
            settings->put(text, "gx.texture.pixel_format_for_png");
            // The dictionary keeps a reference of its own, so the test gives up the one it got
            // from new.
            text->release();
        }
        if (c.pvrPremultiplied) {
            auto* flag = new GxBool(true);
            settings->put(flag, "gx.texture.pvrv2_has_alpha_premultiplied");
            flag->release();
        }
        // Making the director is what applies the settings, so they have to be in place before
        // this call.
        GxDirector::getInstance();
        EXPECT_EQ(GxTexture2D::getDefaultAlphaPixelFormat(), c.expected) << (c.pixelFormat ? c.pixelFormat : "unset");
        EXPECT_EQ(GxTexture2D::getPVRPremultipliedAlpha(), c.pvrPremultiplied);
        // The shutdown also drops the configuration, so each case starts from fresh settings.
        shutDownDirector();
    }
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA8888);
    GxTexture2D::setPVRPremultipliedAlpha(false);
}

using GxDirectorTextureTest = DirectorGLTest;

TEST_F(GxDirectorTextureTest, PurgeDropsUnusedTexturesOnlyWithAViewAndShutdownReleasesTheCache)
{
    GxConfiguration::getInstance()->gatherGLInfo();
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    auto* image = new GxImage();
    // One pixel of four 8-bit channels, which is the four bytes above.
    ASSERT_TRUE(image->initWithRawData(white, sizeof white, 1, 1, 8));
    GxTextureCache* cache = GxTextureCache::getInstance();
    ASSERT_NE(cache->addImageForKey(image, "unused"), nullptr);
    GxTexture2D* kept = cache->addImageForKey(image, "kept");
    ASSERT_NE(kept, nullptr);
    image->release();
    // This extra reference is what makes the texture count as used; "unused" has none besides the
    // cache's.
    kept->retain();

    m_director->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 2u) << "without a GL view no texture is dropped";
    m_director->setGLView(&m_view);
    m_director->purgeCachedData();
    // The same number, but not the same textures: setGLView added the statistics strip, which made
    // three, and the purge then dropped "unused".
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(cache->findTextureByKey("kept"), kept);
    EXPECT_NE(cache->findTextureByKey(kStatsTextureKey), nullptr) << "the statistics labels hold their strip";

    shutDownDirector();
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the cache let go of its reference";
    // The shutdown ended the old cache, so this call gives a new and empty one, and the pointer
    // held in cache must not be used any more.
    EXPECT_EQ(GxTextureCache::getInstance()->getTextureCount(), 0u);
    kept->release();
}

}  // namespace
}  // namespace gx::test
