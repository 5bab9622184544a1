/*
 * Steps the director through scene changes and checks what a transition does to touches, pixels,
 * scene membership and object lifetimes. Probe scenes, a probe transition and a touch receiver
 * write into one log, m_log, which the tests compare with exact call sequences, so both order and
 * repetition count. A change asked of replaceScene() is carried out by a following nextFrame(), so
 * a test first gets the outgoing scene running, then replaces it and steps frames until the
 * incoming one runs.
 */
#include "engine/render/transitions/GxTransitionCrossFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/TouchTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;
using ProbeTransition = Probe<GxTransitionScene>;

// The two colours share no channel: red in a pixel comes from the outgoing scene and blue from the
// incoming one.
constexpr gxColor4B kOutColour = {200, 0, 0, 255};
constexpr gxColor4B kInColour = {0, 0, 200, 255};
// Enough frames for any transition of these tests to hand over.
constexpr int kMaxFrames = 200;

class GxTransitionTest : public LayerTest {
protected:
    // A scene that logs its membership calls, filled with one colour.
    ProbeScene* colouredScene(const char* name, gxColor4B colour)
    {
        ProbeScene* scene = ProbeScene::create(name, &m_log);
        scene->addChild(GxLayerColor::createWithColor(colour));
        return scene;
    }
    // Create this only after the outgoing scene runs, because the transition picks up the
    // director's running scene while it is initialised. The result can be null, so callers assert
    // on it before use.
    ProbeTransition* probeTransition(float duration, GxScene* incoming)
    {
        auto* transition = new ProbeTransition("transition", &m_log);
        return gxFinishCreate(transition, transition->initWithDuration(duration, incoming));
    }
    // The log without the draws, which depend on the frame count.
    Log membershipCalls() const
    {
        Log calls;
        for (const std::string& entry : m_log) {
            // Matches anywhere in the entry: "in.draw" is dropped, while "in.enter" and touch
            // entries such as "receiver.began 0" stay.
            if (entry.find(".draw") == std::string::npos) {
                calls.push_back(entry);
            }
        }
        return calls;
    }
    // Frames until the scene runs; false when it never does.
    bool runFramesUntilRunning(const GxScene* scene)
    {
        // The check comes before the step, so a scene that already runs costs no frame. One that
        // starts running only in the last frame still counts as a failure.
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (m_director->getRunningScene() == scene) {
                return true;
            }
            nextFrame();
        }
        return false;
    }
    void startWith(GxScene* scene)
    {
        m_director->runWithScene(scene);
        // The frame lets the scene enter, and clearing the log afterwards keeps its entry calls
        // out of the sequences the tests compare.
        nextFrame();
        m_log.clear();
    }
    bool touchDispatchOn() const { return m_director->getTouchDispatcher()->isDispatchEnabled(); }
};

TEST_F(GxTransitionTest, CrossFadeBlocksTouchesShowsAMixedFrameHalfwayAndEntersTheIncomingSceneOnce)
{
    TouchReceiver* receiver = TouchReceiver::create("receiver", &m_log);
    m_director->getTouchDispatcher()->addTargetedDelegate(receiver, 0, true);
    startWith(colouredScene("out", kOutColour));
    ProbeScene* in = colouredScene("in", kInColour);
    // Keeps the scene alive for the checks after the hand-over, whoever else lets go of it; the
    // release at the end of the test balances it.
    in->retain();
    // This press is delivered before the fade shuts touches off. Its move and release, and the
    // whole second tap, come during the fade, so the log below holds one "receiver.began 0" and no
    // end.
    report(Report::kBegin, 1, 100, 100);
    m_director->replaceScene(GxTransitionCrossFade::create(1.0f, in));

    nextFrame();
    EXPECT_FALSE(touchDispatchOn());
    report(Report::kMove, 1, 120, 100);
    report(Report::kEnd, 1, 120, 100);
    tap(2, 100, 100);
    EXPECT_EQ(pixelAt(160, 240), (Rgba{200, 0, 0, 255})) << "the fade starts on the outgoing scene";
    // Half of the second at 60 frames a second.
    for (int frame = 0; frame < 30; ++frame) {
        nextFrame();
    }
    const Rgba halfway = pixelAt(160, 240);
    // One frame moves a channel by about 200 / 60 = 3.3, so a tolerance of 12 allows some three
    // frames of drift.
    EXPECT_NEAR(halfway[0], 100, 12) << "half the outgoing red";
    EXPECT_NEAR(halfway[2], 100, 12) << "half the incoming blue";

    ASSERT_TRUE(runFramesUntilRunning(in));
    EXPECT_TRUE(touchDispatchOn());
    EXPECT_EQ(membershipCalls(), (Log{"receiver.began 0", "out.exitBegin", "in.enter", "out.exit", "in.enterDone",
                                      "out.cleanup", "out.destroyed"}));
    EXPECT_TRUE(in->isVisible());
    EXPECT_FLOAT_EQ(in->getPosition().x, 0);
    EXPECT_FLOAT_EQ(in->getScale(), 1);
    EXPECT_FLOAT_EQ(in->getRotation(), 0);
    nextFrame();
    EXPECT_EQ(pixelAt(160, 240), (Rgba{0, 0, 200, 255}));
    m_log.clear();
    tap(3, 100, 100);
    EXPECT_EQ(m_log, (Log{"receiver.began 0", "receiver.ended 0", "in.draw"}))
        << "touches reach receivers again, the release in the frame after the press";
    in->release();
}

TEST_F(GxTransitionTest, DirectorLeavesTheScenesAroundATransitionToIt)
{
    startWith(ProbeScene::create("out", &m_log));
    ProbeScene* in = ProbeScene::create("in", &m_log);
    ProbeTransition* transition = probeTransition(0.5f, in);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getOutScene(), m_director->getRunningScene());
    EXPECT_TRUE(transition->isInSceneOnTop());
    m_director->replaceScene(transition);
    nextFrame();
    EXPECT_EQ(membershipCalls(), (Log{"transition.enter", "out.exitBegin", "in.enter", "transition.enterDone"}));
    EXPECT_FALSE(touchDispatchOn());

    m_log.clear();
    // Called directly, so the hand-over does not wait out the half second. The outgoing scene is
    // hidden within the call, before another frame runs.
    transition->finish();
    EXPECT_FALSE(transition->getOutScene()->isVisible());
    ASSERT_TRUE(runFramesUntilRunning(in));
    // The incoming scene gets only its enterDone here: it entered with the transition and must not
    // enter twice.
    EXPECT_EQ(membershipCalls(), (Log{"transition.exitBegin", "transition.exit", "out.exit", "in.enterDone",
                                      "transition.cleanup", "out.cleanup", "transition.destroyed", "out.destroyed"}));
    EXPECT_TRUE(touchDispatchOn());
}

TEST_F(GxTransitionTest, TransitionWithoutARunningSceneLeavesAnEmptySceneAndRefusesNoIncomingScene)
{
    ProbeScene* in = ProbeScene::create("in", &m_log);
    ProbeTransition* transition = probeTransition(0.5f, in);
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->getOutScene(), nullptr);
    EXPECT_NE(transition->getOutScene(), in);
    EXPECT_EQ(transition->getOutScene()->getChildrenCount(), 0u);

    // Each refusal logs one line, so the two refused creations below must give a count of two.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GxTransitionCrossFade::create(0.5f, nullptr), nullptr);
    m_director->runWithScene(in);
    nextFrame();
    EXPECT_EQ(GxTransitionCrossFade::create(0.5f, in), nullptr) << "the running scene cannot come in";
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 2);
}

TEST_F(GxTransitionTest, CrossFadeWhoseSnapshotsCannotBeMadeHandsOverAtOnce)
{
    // Asking the driver makes the area too wide on any of them: a limit of 4096 gives a width of
    // 8192.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    startWith(colouredScene("out", kOutColour));
    // A design area wider than any texture: no snapshot of it can be made.
    m_view.setDesignResolutionSize(static_cast<float>(maxSize) * 2.0f, 480.0f, kResolutionIndependentScales);
    ProbeScene* in = colouredScene("in", kInColour);
    // Ten seconds are 600 frames at 60 a second, beyond kMaxFrames, so the loop cannot reach the
    // incoming scene by letting the fade run its course.
    m_director->replaceScene(GxTransitionCrossFade::create(10.0f, in));
    testing::internal::CaptureStdout();
    int frames = 0;
    while (m_director->getRunningScene() != in && frames < kMaxFrames) {
        nextFrame();
        ++frames;
    }
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_LE(frames, 4) << "the switch, the finish, the hand-over's first and its firing tick";
    EXPECT_TRUE(touchDispatchOn());
    EXPECT_EQ(membershipCalls(), (Log{"out.exitBegin", "in.enter", "out.exit", "in.enterDone", "out.cleanup",
                                      "out.destroyed"}));
}

TEST_F(GxTransitionTest, SceneChangeInTheMiddleOfAFadeLeavesNothingBehind)
{
    startWith(colouredScene("out", kOutColour));
    // The test keeps no reference to the incoming scene, so "in.destroyed" in the log shows that
    // the abandoned fade let go of it.
    m_director->replaceScene(GxTransitionCrossFade::create(1.0f, colouredScene("in", kInColour)));
    nextFrame();
    nextFrame();
    m_director->replaceScene(ProbeScene::create("third", &m_log));
    nextFrame();
    EXPECT_TRUE(touchDispatchOn());
    EXPECT_EQ(membershipCalls(), (Log{"out.exitBegin", "in.enter", "out.exit", "in.exitBegin", "in.exit",
                                      "out.cleanup", "in.cleanup", "in.destroyed", "out.destroyed", "third.enter",
                                      "third.enterDone"}))
        << "the incoming scene leaves with the transition, and nothing holds either scene";
}

}  // namespace
}  // namespace gx::test
