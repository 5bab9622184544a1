/*
 * Checks how a player moves through its frames over time and what it reports to its listener on
 * the way. Most tests use numbered frames that put the part at x = 10 times the frame number, so
 * the frame shown can be read from the part's state. They call update with exact fractions of a
 * frame and compare the frame shown, the loop count and the reports. Other tests rebind or drop
 * the player from inside a report, run it in a real scene, or load files that must be refused.
 */
#include "engine/extensions/animation/FAPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene/GxScene.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/FATestSupport.h"

namespace gx::test {
namespace {

using Reports = std::vector<std::string>;

// Frames per second whose frame time, and half of it, are exact in binary.
constexpr int kFrameRate = 8;
// One frame at 8 per second. Sums of such steps carry no rounding error, so an update meant to
// reach a frame boundary lands exactly on it.
constexpr float kOneFrame = 0.125f;
constexpr float kHalfFrame = 0.0625f;

class FAPlayerPlaybackTest : public FAPlayerTest {
protected:
    void SetUp() override
    {
        FAPlayerTest::SetUp();
        writeImage("red.png", 8, 8, {kRed});
    }
    // A player of numberedFrames reporting to `listener`.
    FAPlayer* numberedPlayer(int frameCount)
    {
        FAPlayer* player = playerOf(numberedFrames(frameCount, kFrameRate));
        // A null player is handed back as it is, for the test's own assertion to report.
        if (player != nullptr) {
            player->setListener(&listener);
        }
        return player;
    }
    // The frame laid out last: frame i puts its part at x = 10 i.
    static int shownFrame(const FAPlayer* player) { return static_cast<int>(player->partState(0)->x) / 10; }
    // The reports since the last call.
    Reports takeReports()
    {
        Reports taken;
        taken.swap(listener.reports);
        return taken;
    }

    RecordingListener listener;
};

// Playback keeps a fractional position: time that does not fill a frame is carried over to the
// next update. The frame laid out at the start is not reported, as it was not stepped onto.
TEST_F(FAPlayerPlaybackTest, FramesAdvanceWithTimeAndReportEachFrameSteppedOnto)
{
    FAPlayer* player = numberedPlayer(4);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(shownFrame(player), 0);
    struct Step {
        float seconds;
        int shown;
        int loops;
        Reports reports;
    };
    // The steps build on each other. The fifth stops halfway through frame 1 at 1.5; nine frames
    // later that is 10.5, which is two wraps of 4 and then 2.5, so frame 2 is shown and the loop
    // count goes from 1 to 3.
    const Step steps[] = {
        {kHalfFrame, 0, 0, {}},
        {kHalfFrame, 1, 0, {"1:1"}},
        {2 * kOneFrame, 3, 0, {"2:2", "3:3"}},
        {kOneFrame, 0, 1, {"0:0"}},
        {3 * kHalfFrame, 1, 1, {"1:1"}},
        {0, 1, 1, {}},
        // Past the end twice over: every frame in order, the wraps counted.
        {9 * kOneFrame, 2, 3, {"2:2", "3:3", "0:0", "1:1", "2:2", "3:3", "0:0", "1:1", "2:2"}},
    };
    for (const Step& step : steps) {
        player->update(step.seconds);
        EXPECT_EQ(shownFrame(player), step.shown) << step.seconds;
        EXPECT_EQ(player->loops(), step.loops) << step.seconds;
        EXPECT_EQ(takeReports(), step.reports) << step.seconds;
    }
}

TEST_F(FAPlayerPlaybackTest, LoopLimitStopsOnTheLastFrameWithoutReportingTheWrap)
{
    FAPlayer* player = numberedPlayer(3);
    ASSERT_NE(player, nullptr);
    // Zero and negative limits are ignored, so the limit of 1 set first stays in force.
    player->setLoopLimit(1);
    player->setLoopLimit(0);
    player->setLoopLimit(-3);
    EXPECT_EQ(player->loopLimit(), 1);
    player->update(2 * kOneFrame);
    EXPECT_EQ(takeReports(), (Reports{"1:1", "2:2"}));
    // The first round would wrap to frame 0. The loop is counted, but the player stays on frame 2
    // and reports nothing, and further updates must not count it again.
    for (int update = 0; update < 3; ++update) {
        player->update(kOneFrame);
        EXPECT_EQ(shownFrame(player), 2);
        EXPECT_EQ(player->loops(), 1);
    }
    EXPECT_EQ(takeReports(), Reports{});
}

TEST_F(FAPlayerPlaybackTest, NegativeSpeedPlaysBackwardsAndWrapsToTheLastFrame)
{
    FAPlayer* player = numberedPlayer(3);
    ASSERT_NE(player, nullptr);
    player->setSpeed(-1);
    player->update(kOneFrame);
    EXPECT_EQ(shownFrame(player), 2);
    // Stepping back from frame 0 wraps to the last frame, and that counts as a loop just as the
    // forward wrap does.
    EXPECT_EQ(player->loops(), 1);
    player->update(kOneFrame);
    EXPECT_EQ(shownFrame(player), 1);
    EXPECT_EQ(takeReports(), (Reports{"2:2", "1:1"}));
}

TEST_F(FAPlayerPlaybackTest, HalfFramesBackwardsShowEveryFrameForTwoUpdates)
{
    FAPlayer* player = numberedPlayer(3);
    ASSERT_NE(player, nullptr);
    player->setSpeed(-1);
    std::vector<int> shown;
    // The positions run 2.5, 2, 1.5, 1, 0.5, 0 and 2.5 again. The frame is the position rounded
    // down, so each one shows for two updates; rounding up or towards the direction of play would
    // make the first or last frame shorter. Two wraps give two loops.
    for (int update = 0; update < 7; ++update) {
        player->update(kHalfFrame);
        shown.push_back(shownFrame(player));
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 1, 1, 0, 0, 2}));
    EXPECT_EQ(takeReports(), (Reports{"2:2", "1:1", "0:0", "2:2"}));
    EXPECT_EQ(player->loops(), 2);
}

TEST_F(FAPlayerPlaybackTest, JumpedToFrameShowsAtTheNextUpdate)
{
    FAPlayer* player = numberedPlayer(3);
    ASSERT_NE(player, nullptr);
    player->jumpToFrame(2);
    EXPECT_EQ(shownFrame(player), 0);
    // An update of zero seconds is enough to lay out the frame jumped to. It is not reported,
    // because playback did not step onto it.
    player->update(0);
    EXPECT_EQ(shownFrame(player), 2);
    EXPECT_EQ(takeReports(), Reports{});
    player->update(kOneFrame);
    EXPECT_EQ(shownFrame(player), 0);
    EXPECT_EQ(takeReports(), Reports{"0:0"});
}

TEST_F(FAPlayerPlaybackTest, RefusedJumpsAndSpeedsLeavePlaybackAsItWas)
{
    FAPlayer* player = numberedPlayer(3);
    ASSERT_NE(player, nullptr);
    player->setSpeed(2);
    // With three frames, 3 is the first number past the end and -1 the first before the start.
    for (int frame : {3, -1}) {
        testing::internal::CaptureStdout();
        player->jumpToFrame(frame);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << frame;
    }
    // Time is multiplied by the speed, so an infinite or undefined speed would spoil the frame
    // position from then on.
    for (float speed : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        testing::internal::CaptureStdout();
        player->setSpeed(speed);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << speed;
    }
    EXPECT_EQ(player->framePosition(), 0.0f);
    EXPECT_EQ(player->speed(), 2.0f);
    // A player without an animation must log the refused jump and let the update pass without a
    // word: one line for the two calls together.
    auto* unbound = new FAPlayer();
    testing::internal::CaptureStdout();
    unbound->jumpToFrame(0);
    unbound->update(kOneFrame);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    unbound->release();
}

TEST_F(FAPlayerPlaybackTest, BindingRestartsPlaybackAndRebuildsTheBatchNodes)
{
    FAPlayer* player = numberedPlayer(3);
    ASSERT_NE(player, nullptr);
    // Moves speed, limit, position and loop count away from their starting values first, so that
    // the checks after binding can tell a reset from a value that was untouched.
    player->setSpeed(-2);
    player->setLoopLimit(4);
    player->update(kOneFrame);
    ASSERT_EQ(player->getChildrenCount(), 1u);
    auto* oldBatch = static_cast<GxSpriteBatchNode*>(player->getChildren()->at(0));
    // Keeps the old batch alive for the checks below. A count of one at the end then means that
    // this reference is the last and the player let go of its own.
    oldBatch->retain();
    const std::shared_ptr<const FAData> other = FAPlayer::readDataFile("test.faba", nullptr);
    ASSERT_NE(other, nullptr);
    // Reading the file again gave a separate data object, so the pointer check below can tell old
    // from new. The player's own image list is passed in a retaining holder, which keeps it alive
    // while the player swaps its animation.
    ASSERT_TRUE(player->bindAnimation(other, RetainRef<extension::FAImageList>(player->imageList())));
    EXPECT_EQ(player->animationData(), other.get());
    EXPECT_EQ(player->framePosition(), 0.0f);
    EXPECT_EQ(player->speed(), 1.0f);
    EXPECT_EQ(player->loopLimit(), 0);
    EXPECT_EQ(player->loops(), 0);
    EXPECT_EQ(shownFrame(player), 0);
    EXPECT_EQ(oldBatch->getParent(), nullptr);
    EXPECT_EQ(oldBatch->getReferenceCount(), 1u);
    EXPECT_EQ(player->getChildrenCount(), 1u);
    oldBatch->release();
}

// The update covers three frames, but the listener binds another animation on the first. The
// remaining steps belonged to the old animation, so they must be neither reported nor applied to
// the new one.
TEST_F(FAPlayerPlaybackTest, ListenerThatRebindsThePlayerEndsTheUpdate)
{
    FAPlayer* player = numberedPlayer(4);
    ASSERT_NE(player, nullptr);
    const std::shared_ptr<const FAData> other = FAPlayer::readDataFile("test.faba", nullptr);
    ASSERT_NE(other, nullptr);
    listener.onReport = [&other](FAPlayer* reporting, int frame) {
        if (frame == 1) {
            reporting->bindAnimation(other, RetainRef<extension::FAImageList>(reporting->imageList()));
        }
    };
    player->update(3 * kOneFrame);
    EXPECT_EQ(takeReports(), Reports{"1:1"});
    EXPECT_EQ(player->animationData(), other.get());
    EXPECT_EQ(player->framePosition(), 0.0f);
    EXPECT_EQ(shownFrame(player), 0);
}

// Counts destructor calls through a counter owned by the test, since the player itself cannot be
// asked once it is gone. The counter has to outlive the player.
class CountedPlayer : public FAPlayer {
public:
    explicit CountedPlayer(int* destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~CountedPlayer() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST_F(FAPlayerPlaybackTest, ListenerMayDropTheLastReferenceDuringAnUpdate)
{
    writeAnimation("test.faba", numberedFrames(4, kFrameRate));
    const std::shared_ptr<const FAData> data = FAPlayer::readDataFile("test.faba", nullptr);
    ASSERT_NE(data, nullptr);
    int destroyed = 0;
    auto* player = new CountedPlayer(&destroyed);
    // Built by hand, because the factory functions make plain players. The order matters: init
    // runs first, and the animation is bound only if it succeeded.
    ASSERT_TRUE(player->init() && player->bindAnimation(data, RetainRef<extension::FAImageList>()));
    player->setListener(&listener);
    // From here the parent and the scheduler hold the player.
    GxNode* parent = GxNode::create();
    parent->addChild(player);
    player->release();
    // Removing with cleanup ends the parent's hold and the scheduler's together, so nothing
    // outside the running update keeps the player any longer.
    listener.onReport = [](FAPlayer* reporting, int frame) {
        if (frame == 1) {
            reporting->removeFromParentWithCleanup(true);
        }
    };
    player->update(2 * kOneFrame);
    // The report for frame 2 comes after the removal, so the player has to stay alive until its
    // update is finished. It must not be touched after that call, which is why just the listener
    // and the counter are checked.
    EXPECT_EQ(takeReports(), (Reports{"1:1", "2:2"}));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(FAPlayerPlaybackTest, PlayerAdvancesWithTheFrameLoopOnlyWhileInTheRunningScene)
{
    GxScene* scene = runNewScene();
    // At 60 frames per second one turn of the frame loop moves the animation by one frame, so two
    // turns in the scene show frame 2.
    FAPlayer* player = playerOf(numberedFrames(5, 60));
    ASSERT_NE(player, nullptr);
    // Kept across the frames, whose ends drain the autorelease pool.
    player->retain();
    nextFrame();
    EXPECT_EQ(shownFrame(player), 0);
    scene->addChild(player);
    nextFrame();
    nextFrame();
    EXPECT_EQ(shownFrame(player), 2);
    // Removed without cleanup, so leaving the running scene alone has to stop playback.
    player->removeFromParentWithCleanup(false);
    nextFrame();
    EXPECT_EQ(shownFrame(player), 2);
    player->release();
}

// The player remembers a scale for each axis apart from its mirror flag, and the scale in effect
// is the remembered one, negated while mirrored. Setting 4 on a mirrored axis therefore gives -4.
TEST_F(FAPlayerPlaybackTest, MirroringNegatesTheRememberedScaleOfItsAxis)
{
    FAPlayer* player = numberedPlayer(1);
    ASSERT_NE(player, nullptr);
    player->setScaleX(2);
    player->setMirrorX(true);
    EXPECT_FLOAT_EQ(player->getScaleX(), -2);
    player->setScaleY(3);
    player->setMirrorY(true);
    EXPECT_FLOAT_EQ(player->getScaleY(), -3);
    player->setScaleX(4);
    EXPECT_FLOAT_EQ(player->getScaleX(), -4);
    // setScale is the sprite's: both axes as given, mirrored or not.
    player->setScale(1);
    EXPECT_FLOAT_EQ(player->getScaleX(), 1);
    EXPECT_FLOAT_EQ(player->getScaleY(), 1);
    EXPECT_TRUE(player->mirrorX());
    // Turning the mirror off returns to the remembered 4 and not to the 1 that setScale put in
    // place, since setScale does not change what is remembered.
    player->setMirrorX(false);
    EXPECT_FLOAT_EQ(player->getScaleX(), 4);
    EXPECT_FALSE(player->mirrorX());
}

TEST_F(FAPlayerPlaybackTest, UnreadableOrDamagedFilesMakeNoPlayer)
{
    writeAnimation("empty.faba", fabagen::Animation());
    root.write("short.faba", "FABA");
    // Five ways to fail: a file that does not exist, an animation with no content, a file of four
    // bytes, a path that climbs out of the directory and an absolute path. Each must end in null
    // and exactly one log line.
    for (const char* name : {"missing.faba", "empty.faba", "short.faba", "../test.faba", "/etc/passwd"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(FAPlayer::createWithFile(name, nullptr), nullptr) << name;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << name;
    }
}

// An animation is read straight into the bytes its data keeps, so it is held once; one larger than
// an animation may be is refused by its size, with one log line, before any of it is read (the
// rest of a sparse file takes no room on the disk and reads as zeros, which no table reaches).
TEST_F(FAPlayerPlaybackTest, AnimationFilesAreHeldOnceAndRefusedPastTheirBoundBeforeTheyAreRead)
{
    static_assert(FAPlayer::kMaxFileBytes == 16777216, "the bound the cases are built on");
    writeAnimation("large.faba", numberedFrames(2, kFrameRate));
    // Grows the small animation to 12 MiB, which is still below the bound of 16 MiB, so that a
    // second copy in memory would stand out in the measured peak.
    std::filesystem::resize_file(root.path() + "large.faba", kHeldOnceFileBytes);
    {
        // Must exist before the file is read, as the rise is measured against this point.
        const ResidentPeak peak;
        ASSERT_TRUE(peak.ready());
        const std::shared_ptr<const FAData> data = FAPlayer::readDataFile("large.faba", nullptr);
        EXPECT_LT(peak.riseBytes(), kMostRiseHeldOnce);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->size(), 12582912u);
        // The added zeros change the size kept but not the content: the two frames written are
        // still all there is.
        EXPECT_EQ(data->frameCount(), 2);
    }

    // One byte past the bound, the smallest size that has to be refused.
    std::filesystem::resize_file(root.path() + "large.faba", 16777217);
    expectRefusedBeforeReading([] { return FAPlayer::readDataFile("large.faba", nullptr) == nullptr; },
        "16777217 bytes is more than 16777216");
}

TEST_F(FAPlayerPlaybackTest, FilesAndImagesAreFoundBehindTheDirectory)
{
    writeImage("motions/red.png", 8, 8, {kRed});
    writeAnimation("motions/walk.faba", numberedFrames(2, kFrameRate));
    testing::internal::CaptureStdout();
    // The directory is put in front of both the animation's name and the image names stored in it,
    // and it is given with its closing slash. An empty log shows that neither lookup failed on the
    // way.
    FAPlayer* player = FAPlayer::createWithFile("walk.faba", "motions/");
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->imageList()->count(), 1u);
    EXPECT_NE(player->imageList()->texture(0), nullptr);
    EXPECT_EQ(player->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace gx::test
