/*
 * Makes animated creatures from small files written for the tests and follows what their players
 * show. A file name joins the kind's prefix with the motion's, so kind 0 in motion 0 plays
 * pa_stand.faba and kind 1 plays pb_stand.faba. No two files have the same number of frames, so a
 * frame count tells which one was read. The tests change motion, kind and effect and check what is
 * reused, hidden or dropped, and what is logged when data is missing. Each test puts its settings
 * in force before it makes a creature.
 */
#include "game/creatures/PomviFA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/FAImageList.h"
#include "tests/game/creatures/CreatureTestSupport.h"
#include "tools/fabagen/FabaWriter.h"

namespace gx::test {
namespace {

using extension::FAData;
using extension::FAPlayer;

constexpr unsigned kMotionSeed = 4242;

// Members of a settings object without its outer braces. The two scales differ, so a player's base
// scale cannot be taken for a parent's. The walk prefix has no file in the common set; a test that
// needs one writes it.
const char* const kSettings =
    "\"FA_EXT\": \".faba\", \"POMVI_BASE_SCALE\": 0.5, \"POMVI_PARENT_SCALE\": 0.75, "
    "\"POMVI_PREFIX_IMPASSIVE\": \"stand\", \"POMVI_PREFIX_LOVE0\": \"love0\", "
    "\"POMVI_PREFIX_WALK_FRONT\": \"walk\", "
    "\"POMVI_PREFIX_RANDOM\": [\"idle0\", \"idle1\", \"idle2\"], \"POMVI_PREFIX_RANDOM_TIRED\": [\"sleepy\"], "
    "\"POMVI_BORN_EFFECT\": [\"born0\", \"born1\"], \"POMVI_TOUCH_EFFECT\": [\"touch\"]";

class PomviFATest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        writeImage("pa.png", 20);
        // Only the love0 file uses this second picture. That file then names another image than
        // the kind's other files, which puts the sharing of one image list between motions to the
        // test.
        writeImage("pa-more.png", 20);
        writeImage("pb.png", 20);
        writeImage("fx.png", 20);
        // Each file's frame count tells it apart.
        const struct {
            const char* name;
            const char* image;
            int frames;
        } files[] = {
            {"pa_stand.faba", "pa.png", 4},
            {"pa_love0.faba", "pa-more.png", 6},
            {"pa_idle0.faba", "pa.png", 2},
            {"pa_idle1.faba", "pa.png", 3},
            {"pa_idle2.faba", "pa.png", 5},
            {"pa_sleepy.faba", "pa.png", 7},
            {"pb_stand.faba", "pb.png", 10},
            {"born0.faba", "fx.png", 8},
            {"born1.faba", "fx.png", 9},
            {"touch.faba", "fx.png", 11},
        };
        for (const auto& file : files) {
            writeAnimation(file.name, file.image, file.frames);
        }
    }

    // One 20-point part of the image, centred on (x, 0) in every frame.
    void writeAnimation(const std::string& name, const std::string& image, int frames, float x = 0.0f) const
    {
        fabagen::Animation animation;
        animation.images = {image};
        animation.parts = {{"body", 0}};
        for (int i = 0; i < frames; ++i) {
            fabagen::Frame frame;
            fabagen::PartRecord record;
            record.width = 20.0f;
            record.height = 20.0f;
            record.position = {x, 0.0f};
            frame.parts = {record};
            animation.frames.push_back(frame);
        }
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed ASSERT returns from this function only, so the caller goes on with the next
        // file and the failure stays recorded.
        ASSERT_TRUE(fabagen::writeFaba(animation, &bytes, &error)) << error;
        root.write(name, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(PomviFATest, CreaturesOfAKindShareOneImageListAndEachFileIsReadOnce)
{
    useSettings(kSettings);
    RetainRef<PomviFA> first = makeCreature<PomviFA>(0, 0);
    RetainRef<PomviFA> second = makeCreature<PomviFA>(0, 0);
    // Motion 1 reads love0, which names another image. By now the kind's image list exists
    // already, made for pa_stand by the first creature.
    RetainRef<PomviFA> loving = makeCreature<PomviFA>(0, 1);
    RetainRef<PomviFA> other = makeCreature<PomviFA>(1, 0);
    for (PomviFA* creature : {first.get(), second.get(), loving.get(), other.get()}) {
        ASSERT_TRUE(creature->player);
        EXPECT_EQ(creature->player->getParent(), creature->getDisplayNode());
        EXPECT_TRUE(creature->player->isVisible());
        EXPECT_FLOAT_EQ(creature->player->getScaleX(), 0.5f);
        EXPECT_EQ(creature->getPlayLoop(), 0) << "loops without end";
    }
    EXPECT_EQ(first->player->animationData(), second->player->animationData());
    EXPECT_EQ(first->player->imageList(), second->player->imageList());
    EXPECT_NE(loving->player->animationData(), first->player->animationData());
    EXPECT_EQ(loving->player->imageList(), first->player->imageList()) << "the kind's first list serves all motions";
    EXPECT_NE(other->player->imageList(), first->player->imageList());
    EXPECT_EQ(first->getMotionFrames(), 4);
    EXPECT_EQ(loving->getMotionFrames(), 6);
    EXPECT_EQ(other->getMotionFrames(), 10);

    // Players keep what they show when the cache is cleared; the next reading makes new data.
    const FAData* cached = first->player->animationData();
    PomviFA::clearDataCache();
    RetainRef<PomviFA> after = makeCreature<PomviFA>(0, 0);
    EXPECT_EQ(first->player->animationData(), cached);
    EXPECT_EQ(first->player->animationData()->frameCount(), 4);
    // The old data is still alive in the first creature's player, so new data cannot get its
    // address and comparing pointers tells them apart.
    EXPECT_NE(after->player->animationData(), cached);
    EXPECT_NE(after->player->imageList(), first->player->imageList());
}

TEST_F(PomviFATest, ChangingTheMotionRebindsThePlayerFromTheFirstFrameAndTheLoopLimit)
{
    useSettings(kSettings);
    RetainRef<PomviFA> creature = makeCreature<PomviFA>(0, 1);
    scene->addChild(creature->getDisplayNode());
    FAPlayer* player = creature->player.get();
    creature->setPlayLoop(2);
    // Playback must have left the first frame, or the check for position 0 after the change would
    // pass without any rewind.
    runFrames(20);
    EXPECT_GT(player->framePosition(), 0.0f);
    creature->setMotion(0);
    EXPECT_EQ(creature->player.get(), player) << "one player serves every motion";
    EXPECT_FLOAT_EQ(player->framePosition(), 0.0f);
    EXPECT_EQ(creature->getPlayLoop(), 0);
    EXPECT_EQ(creature->getMotionFrames(), 4);
    creature->setPlayLoop(1);
    // A fresh motion reports 0 for endless looping, yet passing 0 does not bring that back: the
    // limit of 1 stays.
    creature->setPlayLoop(0);
    EXPECT_EQ(creature->getPlayLoop(), 1) << "0 leaves the limit";
    creature->setKind(1);
    EXPECT_EQ(creature->getMotionFrames(), 10);
    creature->stopActions();
}

TEST_F(PomviFATest, ASecretCreatureHasNoPlayerUntilItsMotionIsAnimatedAndCanDropAHiddenOne)
{
    useSettings(kSettings);
    // Motion 22 is a still picture, the mark sprite, so no player is made. The loop count then
    // reads -1 and the creature counts as one frame.
    RetainRef<PomviFA> creature = makeCreature<PomviFA>(1, 22);
    EXPECT_FALSE(creature->player);
    EXPECT_EQ(creature->getPlayLoop(), -1);
    EXPECT_EQ(creature->getMotionFrames(), 1);
    ASSERT_TRUE(creature->markSprite);
    EXPECT_EQ(textureSide(creature->markSprite.get()), "16x16");

    creature->setMotion(0);
    ASSERT_TRUE(creature->player);
    EXPECT_TRUE(creature->player->isVisible());
    EXPECT_FALSE(creature->markSprite->isVisible());
    EXPECT_EQ(creature->getMotionFrames(), 10);

    creature->setMotion(22);
    // Leaving the animated motion hides the player but keeps it. This raw pointer is good only
    // until releaseHiddenPlayer drops the player.
    FAPlayer* hidden = creature->player.get();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(creature->getMotionFrames(), 1);
    creature->releaseHiddenPlayer();
    EXPECT_FALSE(creature->player);
    EXPECT_EQ(creature->getDisplayNode()->getChildrenCount(), 1u) << "only the mark is left";

    creature->setMotion(0);
    ASSERT_TRUE(creature->player);
    EXPECT_TRUE(creature->player->isVisible());
    creature->releaseHiddenPlayer();
    EXPECT_TRUE(creature->player) << "an animated creature keeps its player";
}

TEST_F(PomviFATest, ADroppingTurnedBackToTheStillPoseShowsAPlayerFromItsFirstFrame)
{
    useSettings(kSettings);
    // The cases differ in whether a player exists before motion 21: one creature has to make it
    // afterwards, the other has to take up its hidden one.
    const struct {
        const char* what;
        bool createdAsDropping;
    } cases[] = {{"created as a dropping", true}, {"turned into one", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RetainRef<PomviFA> creature = makeCreature<PomviFA>(0, c.createdAsDropping ? 21 : 0);
        scene->addChild(creature->getDisplayNode());
        FAPlayer* before = creature->player.get();
        if (!c.createdAsDropping) {
            runFrames(10);
            creature->setMotion(21);
        }
        EXPECT_EQ(creature->getMotion(), 21);
        EXPECT_EQ(creature->getMotionFrames(), 1);
        ASSERT_TRUE(creature->markSprite);
        EXPECT_TRUE(creature->markSprite->isVisible());
        EXPECT_EQ(textureSide(creature->markSprite.get()), "8x8");
        if (before != nullptr) {
            EXPECT_FALSE(before->isVisible());
        }
        creature->setMotion(0);
        EXPECT_FALSE(creature->markSprite->isVisible());
        ASSERT_TRUE(creature->player);
        // Two truth values are compared. Created as a dropping, before is null and differs from
        // the new player: false and false. Turned into one, the pointer is the same: true and
        // true.
        EXPECT_EQ(creature->player.get() == before, !c.createdAsDropping) << "the hidden player again";
        EXPECT_TRUE(creature->player->isVisible());
        EXPECT_FLOAT_EQ(creature->player->framePosition(), 0.0f);
        EXPECT_EQ(creature->getMotionFrames(), 4);
        creature->removeFromGarden();
    }
}

TEST_F(PomviFATest, TheIdleMotionTakesARandomVariantOfTheListForItsTiredness)
{
    useSettings(kSettings);
    // Frame counts of "idle0", "idle1" and "idle2".
    const int idleFrames[] = {2, 3, 5};
    RetainRef<PomviFA> creature = makeCreature<PomviFA>(0, 0);
    EXPECT_EQ(creature->idleVariant, -1);
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // A second generator with the same seed foretells the next number of the variant
        // generator. Its remainder by 3, the length of the list, is the index; for seed after seed
        // setMotion must use that first number.
        GameRandom::idleVariant() = GameRandom(seed);
        const long index = GameRandom(seed).next() % 3;
        creature->setMotion(Pomvi::kMotionIdle);
        EXPECT_EQ(creature->idleVariant, index) << "seed " << seed;
        EXPECT_EQ(creature->getMotionFrames(), idleFrames[index]) << "seed " << seed;
    }
    creature->tired = true;
    creature->setMotion(Pomvi::kMotionIdle);
    // The tired list has one entry, so the index is 0 whatever is drawn; the 7 frames of pa_sleepy
    // show that this list was used.
    EXPECT_EQ(creature->idleVariant, 0);
    EXPECT_EQ(creature->getMotionFrames(), 7);
}

TEST_F(PomviFATest, EffectsPlayOnceInTheirOwnPlayerAboveTheMotionAndClearingHidesThem)
{
    useSettings(kSettings);
    RetainRef<PomviFA> creature = makeCreature<PomviFA>(0, 0);
    EXPECT_FALSE(creature->effectPlayer);
    EXPECT_EQ(creature->getEffectFrames(), 0);
    creature->clearEffect();
    EXPECT_FALSE(creature->effectPlayer) << "clearing makes no player";

    // Worked out before the effect is played, because the choice of the born effect takes the
    // first draw after the seed.
    const std::vector<double> draws = drawsAfterSeed(kMotionSeed, 1);
    creature->playBornEffect();
    ASSERT_TRUE(creature->effectPlayer);
    FAPlayer* effect = creature->effectPlayer.get();
    EXPECT_EQ(effect->getParent(), creature->getDisplayNode());
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->loopLimit(), 1);
    EXPECT_FLOAT_EQ(effect->getScaleX(), 1.0f) << "effects are not scaled by the base scale";
    // Two names share the range evenly: a draw of 0.3 gives born0 with 8 frames, 0.7 gives born1
    // with 9.
    EXPECT_EQ(creature->getEffectFrames(), draws[0] < 0.5 ? 8 : 9);
    EXPECT_NE(effect->imageList(), creature->player->imageList());

    creature->playTouchEffect();
    EXPECT_EQ(creature->effectPlayer.get(), effect);
    EXPECT_EQ(creature->getEffectFrames(), 11);
    creature->clearEffect();
    EXPECT_FALSE(effect->isVisible());
    // Clearing hides the player but leaves the touch effect's data bound, so its 11 frames still
    // count.
    EXPECT_EQ(creature->getEffectFrames(), 11);
}

TEST_F(PomviFATest, AParentStandsAtTheParentScaleFacingAwayFromItsSide)
{
    useSettings(kSettings);
    const struct {
        int side;
        float rotation;
    } cases[] = {{1, 180.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        // The third argument, the side, makes the creature a parent. Motion 0 is asked for, yet a
        // parent takes motion 1 and the 6 frames of love0.
        RetainRef<PomviFA> parent = makeCreature<PomviFA>(0, 0, c.side);
        EXPECT_EQ(parent->getMotion(), 1);
        EXPECT_EQ(parent->getMotionFrames(), 6);
        EXPECT_FLOAT_EQ(parent->scale, 0.75f);
        EXPECT_FLOAT_EQ(parent->getDisplayNode()->getScaleX(), 0.75f);
        EXPECT_FLOAT_EQ(parent->getDisplayNode()->getRotationY(), c.rotation) << "side " << c.side;
    }
}

TEST_F(PomviFATest, MissingKindsListsAndFilesAreLoggedAndLeaveTheCreatureWithoutThatPicture)
{
    // The idle list is there but empty and the tired list is absent, as the two are logged in
    // different words. The born effect names a file that does not exist, and the touch effect has
    // no entry.
    useSettings("\"FA_EXT\": \".faba\", \"POMVI_PREFIX_IMPASSIVE\": \"stand\", \"POMVI_PREFIX_RANDOM\": [], "
                "\"POMVI_BORN_EFFECT\": [\"nowhere\"], \"POMVI_PREFIX_LOVE0\": \"love0\", "
                "\"POMVI_PREFIX_WALK_FRONT\": \"walk\"");
    const struct {
        const char* what;
        int kind;
        int motion;
        const char* log;
    } cases[] = {
        {"kind beyond the table", 7, 0, "gx: master data: pomvi[7] is not in the table; the default is used\n"},
        {"negative kind", -3, 0, "gx: master data: pomvi[-3] is not in the table; the default is used\n"},
        {"empty idle list", 0, 20, "gx: master data: POMVI_PREFIX_RANDOM is empty; the default is used\n"},
        {"idle list of a tired creature missing", 0, 20, "gx: master data: POMVI_PREFIX_RANDOM_TIRED is missing; the default is used\n"},
        {"motion without an animation", 0, 30, "gx: PomviFA: motion 30 has no animation\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a creature that shows pa_stand, so there is a visible player for
        // the failing change to hide.
        RetainRef<PomviFA> creature = makeCreature<PomviFA>(0, 0);
        ASSERT_TRUE(creature->player);
        // The text of the case decides this: only a name containing "tired" makes a tired
        // creature, so its wording matters.
        creature->tired = std::string(c.what).find("tired") != std::string::npos;
        testing::internal::CaptureStdout();
        creature->setKind(c.kind);
        creature->setMotion(c.motion);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.log), std::string::npos) << output;
        EXPECT_FALSE(creature->player->isVisible());
        EXPECT_EQ(creature->getMotionFrames(), 1);
    }

    // A file that is not there: the reader logs it, and the creature shows nothing.
    RetainRef<PomviFA> walker = makeCreature<PomviFA>(0, 12);
    EXPECT_FALSE(walker->player);
    EXPECT_EQ(walker->getPlayLoop(), -1);
    walker->playBornEffect();
    EXPECT_FALSE(walker->effectPlayer);
    EXPECT_EQ(walker->getEffectFrames(), 0);
    walker->playTouchEffect();
    walker->setMotion(0);
    ASSERT_TRUE(walker->player);
    EXPECT_TRUE(walker->player->isVisible());
}

// Matches the exact grey of the test pictures and ignores alpha. A blended edge pixel would not
// match, so the points sampled lie well inside.
bool isPicture(const Rgba& pixel)
{
    return pixel[0] == 200 && pixel[1] == 200 && pixel[2] == 200;
}

TEST_F(PomviFATest, TheCreatureIsDrawnOnItsPositionAndMirroredWhenItFacesRight)
{
    useSettings(kSettings);
    // 20 points right of the creature's position, drawn at half size: x 105 to 115 around y 100.
    writeAnimation("pa_walk.faba", "pa.png", 1, 20.0f);
    // The walk file has to exist by now, because the creature reads it when it is made.
    RetainRef<PomviFA> walker = makeCreature<PomviFA>(0, 12);
    place(walker.get(), {100.0f, 100.0f});
    // The dropping picture stands on its position: x 196 to 204, y 100 to 108.
    RetainRef<PomviFA> dropping = makeCreature<PomviFA>(0, 21);
    place(dropping.get(), {200.0f, 100.0f});
    // The part's centre lies 20 * 0.5 = 10 points to one side: at 110 facing left and, mirrored
    // about the position, at 90 facing right. The opposite point must be empty.
    const struct {
        bool right;
        int pictureX;
        int emptyX;
    } cases[] = {{false, 110, 90}, {true, 90, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right ? "facing right" : "facing left");
        if (c.right) {
            walker->faceRight();
        } else {
            walker->faceLeft();
        }
        nextFrame();
        EXPECT_TRUE(isPicture(pixelAt(c.pictureX, 100)));
        EXPECT_FALSE(isPicture(pixelAt(c.emptyX, 100)));
        // The dropping is another creature and must not move when the walker turns: y 104 lies
        // inside its 8 points of height, 96 below them.
        EXPECT_TRUE(isPicture(pixelAt(200, 104)));
        EXPECT_FALSE(isPicture(pixelAt(200, 96)));
    }
    walker->removeFromGarden();
    dropping->removeFromGarden();
}

}  // namespace
}  // namespace gx::test
