/*
 * Checks how a player turns the part records of one frame into child batch nodes and sprites, by
 * inspecting the node tree and by probing drawn pixels. Most tests build a small animation in
 * memory, let the fixture make a player from it, then call renderFrame or run a frame and compare
 * positions, visibility, textures and reference counts. Batches and sprites outlive the frame that
 * made them, so many expectations depend on which frames were shown before. The later tests follow
 * the image list's textures into the shared texture cache and the blend program, both of which are
 * state beyond a single player.
 */
#include "engine/extensions/animation/FAPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/animation/FASprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/FATestSupport.h"

namespace gx::test {
namespace {

using extension::FASprite;

// Adds two 8 by 8 images of one colour each and the helpers that walk from the player to its
// batches and on to their sprites. Both casts in those helpers are unchecked, so they hold only
// while the player's children are batch nodes and the batches' children are part sprites.
class FAPlayerLayoutTest : public FAPlayerTest {
protected:
    void SetUp() override
    {
        FAPlayerTest::SetUp();
        writeImage("red.png", 8, 8, {kRed});
        writeImage("blue.png", 8, 8, {kBlue});
    }
    static GxSpriteBatchNode* batchOf(FAPlayer* player, uint32_t index)
    {
        return static_cast<GxSpriteBatchNode*>(player->getChildren()->at(index));
    }
    static FASprite* spriteOf(FAPlayer* player, uint32_t batch, uint32_t index)
    {
        // Counts hidden sprites too: a part that leaves the frame keeps its place in the batch, so
        // an index stays good across frames.
        return static_cast<FASprite*>(batchOf(player, batch)->getChildren()->at(index));
    }
    static uint32_t visibleSprites(GxSpriteBatchNode* batch)
    {
        uint32_t visible = 0;
        // Looks at each sprite's own flag and not at the batch's, so a hidden batch whose sprites
        // were left visible would still show up in the count.
        for (GxObject* child : *batch->getChildren()) {
            visible += static_cast<GxNode*>(child)->isVisible() ? 1 : 0;
        }
        return visible;
    }
    // Red is image 0 and blue image 1; part 0 shows red, part 1 blue, part 2 has no image.
    static fabagen::Animation twoImages(std::vector<fabagen::Frame> frames)
    {
        fabagen::Animation animation;
        // The tests choose frames through renderFrame or jumpToFrame, so no frame has to follow
        // from elapsed time.
        animation.framesPerSecond = 0;
        animation.images = {"red.png", "blue.png"};
        animation.parts = {{"red", 0}, {"blue", 1}, {"none", -1}};
        animation.frames = std::move(frames);
        return animation;
    }
};

TEST_F(FAPlayerLayoutTest, PartRecordPlacesItsSpriteInThePlayersSpace)
{
    // Each case changes one aspect of the same base record through describe and lists the full set
    // of sprite values expected, so a field that leaks into another one is noticed.
    struct Case {
        const char* what;
        std::function<void(fabagen::PartRecord&)> describe;
        GxPoint anchor;
        float rotation;
        float scaleX;
        float scaleY;
        bool flipX;
        bool flipY;
        int opacity;
    };
    // The anchor is the origin divided by the part's size: origin (1, 4.5) in a 4 by 6 part gives
    // (0.25, 0.75), and a record without an origin gets the middle. Angles change sign, so 30 in
    // the record is -30 on the sprite, while a negative scale passes through unchanged.
    const Case cases[] = {
        {"no optional field", [](fabagen::PartRecord&) {}, GxPoint(0.5f, 0.5f), 0, 1, 1, false, false, 255},
        {"origin at the corner", [](fabagen::PartRecord& r) { r.origin = fabagen::Pair{0, 0}; }, GxPoint(0, 0),
            0, 1, 1, false, false, 255},
        {"origin inside", [](fabagen::PartRecord& r) { r.origin = fabagen::Pair{1, 4.5f}; },
            GxPoint(0.25f, 0.75f), 0, 1, 1, false, false, 255},
        {"turned counter-clockwise", [](fabagen::PartRecord& r) { r.rotation = 30; }, GxPoint(0.5f, 0.5f), -30,
            1, 1, false, false, 255},
        {"scaled", [](fabagen::PartRecord& r) { r.scale = fabagen::Pair{2, -0.5f}; }, GxPoint(0.5f, 0.5f), 0, 2,
            -0.5f, false, false, 255},
        {"flipped and faded",
            [](fabagen::PartRecord& r) {
                r.flipX = true;
                r.flipY = true;
                r.opacity = 128;
            },
            GxPoint(0.5f, 0.5f), 0, 1, 1, true, true, 128},
    };
    for (const Case& c : cases) {
        fabagen::PartRecord record;
        // The rectangle covers x 2 to 6 and y 1 to 7, which stays inside the 8 by 8 image and
        // differs in all four numbers, so swapped fields cannot cancel out.
        record.x = 2;
        record.y = 1;
        record.width = 4;
        record.height = 6;
        // Stored as (40, 80) quarter points.
        record.position = {10, 20};
        c.describe(record);
        FAPlayer* player = playerOf(twoImages({fabagen::Frame{{record}, {}}}));
        ASSERT_NE(player, nullptr) << c.what;
        ASSERT_EQ(player->getChildrenCount(), 1u) << c.what;
        FASprite* sprite = spriteOf(player, 0, 0);
        EXPECT_TRUE(sprite->getTextureRect().equals(GxRect(2, 1, 4, 6))) << c.what;
        // Records count y downwards and nodes count it upwards, hence 20 becomes -20.
        EXPECT_TRUE(sprite->getPosition().equals(GxPoint(10, -20))) << c.what;
        EXPECT_TRUE(sprite->getAnchorPoint().equals(c.anchor)) << c.what;
        EXPECT_FLOAT_EQ(sprite->getRotation(), c.rotation) << c.what;
        EXPECT_FLOAT_EQ(sprite->getScaleX(), c.scaleX) << c.what;
        EXPECT_FLOAT_EQ(sprite->getScaleY(), c.scaleY) << c.what;
        EXPECT_EQ(sprite->isFlipX(), c.flipX) << c.what;
        EXPECT_EQ(sprite->isFlipY(), c.flipY) << c.what;
        EXPECT_EQ(sprite->getOpacity(), c.opacity) << c.what;
        // The sprite's alpha is its opacity as a fraction of 255, so 128 gives about 0.502.
        EXPECT_FLOAT_EQ(sprite->alpha(), static_cast<float>(c.opacity) / 255.0f) << c.what;
        EXPECT_TRUE(sprite->isVisible()) << c.what;
        // The part state holds the position already converted to the player's space, with y
        // negated, and not the numbers from the record.
        EXPECT_FLOAT_EQ(player->partState(0)->x, 10) << c.what;
        EXPECT_FLOAT_EQ(player->partState(0)->y, -20) << c.what;
    }
}

// Shows a record with colours and a blend type, then one without them that lands on the same
// sprite. The second layout must update the position and leave colour and blend selector as the
// first one set them.
TEST_F(FAPlayerLayoutTest, ReusedSpriteWithoutAColourBlockKeepsItsColour)
{
    fabagen::PartRecord coloured = partAt(0, 8, 0, 0);
    coloured.blendType = 3;
    // The sprite's colour is taken from the second entry, which is why the checks look for 200,
    // 100, 50 and not for 10, 20, 30.
    coloured.colors = {{10, 20, 30}, {200, 100, 50}};
    const fabagen::PartRecord plain = partAt(0, 8, 4, 4);
    FAPlayer* player = playerOf(twoImages({fabagen::Frame{{coloured}, {}}, fabagen::Frame{{plain}, {}}}));
    ASSERT_NE(player, nullptr);
    FASprite* sprite = spriteOf(player, 0, 0);
    const auto expectColour = [sprite](const char* when) {
        EXPECT_EQ(sprite->getColor().r, 200) << when;
        EXPECT_EQ(sprite->getColor().g, 100) << when;
        EXPECT_EQ(sprite->getColor().b, 50) << when;
        EXPECT_EQ(sprite->blendSelector(), 3) << when;
    };
    expectColour("coloured frame");
    player->renderFrame(1);
    // Guards the meaning of the test: had frame 1 been given a new sprite, the old pointer would
    // keep its colour anyway and the last check would prove nothing.
    EXPECT_EQ(spriteOf(player, 0, 0), sprite);
    EXPECT_TRUE(sprite->getPosition().equals(GxPoint(4, -4)));
    expectColour("plain frame");
}

// Uses the sprites' dirty quads to see which parts a layout touched. Rewriting an unchanged part
// would look right on screen but would cost a quad update on every frame.
TEST_F(FAPlayerLayoutTest, ALayoutChangesOnlyThePartsItsFrameChanges)
{
    // Two red parts; the first moves in frame 1, the second is gone from frame 2 on, and frame 3
    // repeats frame 2's record in another frame.
    const fabagen::PartRecord still = partAt(0, 8, 20, 0);
    const fabagen::PartRecord moved = partAt(0, 8, 5, 0);
    FAPlayer* player = playerOf(twoImages({
        fabagen::Frame{{partAt(0, 8, 0, 0), still}, {}},
        fabagen::Frame{{moved, still}, {}},
        fabagen::Frame{{moved}, {}},
        fabagen::Frame{{moved}, {}},
    }));
    ASSERT_NE(player, nullptr);
    GxSpriteBatchNode* batch = batchOf(player, 0);
    // The steps share one player and run in order, each starting from the frame the step before
    // left behind. Reordering them changes what counts as a change: frame 2 leaves the first part
    // clean just because frame 1 had already moved it to 5.
    struct Step {
        const char* what;
        std::function<void(FAPlayer*)> act;
        bool firstChanged;
        bool secondChanged;
        bool secondVisible;
        float firstX;
    };
    const Step steps[] = {
        {"the frame shown again", [](FAPlayer* p) { p->renderFrame(0); }, false, false, true, 0},
        {"a frame moving the first part", [](FAPlayer* p) { p->renderFrame(1); }, true, false, true, 5},
        {"a frame without the second part", [](FAPlayer* p) { p->renderFrame(2); }, false, true, false, 5},
        {"another frame of the same records", [](FAPlayer* p) { p->renderFrame(3); }, false, false, false, 5},
        {"every part shown from outside, then the frame",
            [](FAPlayer* p) {
                // Showing the parts from outside makes the layout on record differ from what the
                // sprites show. Both are then expected dirty and the second hidden again, although
                // frame 3 was already the current frame; comparing records alone would leave the
                // second part visible.
                p->setPartsVisible(true);
                p->renderFrame(3);
            },
            true, true, false, 5},
    };
    for (const Step& step : steps) {
        // Drawing the batch refreshes the quads of the sprites that changed.
        batch->visit();
        // Both flags must start clear, or a change made by the previous step would be counted
        // towards this one.
        ASSERT_FALSE(spriteOf(player, 0, 0)->isQuadDirty());
        ASSERT_FALSE(spriteOf(player, 0, 1)->isQuadDirty());
        step.act(player);
        EXPECT_EQ(spriteOf(player, 0, 0)->isQuadDirty(), step.firstChanged) << step.what;
        EXPECT_EQ(spriteOf(player, 0, 1)->isQuadDirty(), step.secondChanged) << step.what;
        EXPECT_TRUE(spriteOf(player, 0, 0)->isVisible()) << step.what;
        EXPECT_EQ(spriteOf(player, 0, 1)->isVisible(), step.secondVisible) << step.what;
        EXPECT_FLOAT_EQ(spriteOf(player, 0, 0)->getPositionX(), step.firstX) << step.what;
    }
}

// The first record names part 2, whose image index is -1. It gets neither a batch nor a sprite,
// and the red record after it takes sprite 0 of the first batch.
TEST_F(FAPlayerLayoutTest, PartsWithoutAnImageTakeNoSpriteAndLeaveTheirStateAlone)
{
    const fabagen::PartRecord missing = partAt(2, 8, 10, 10);
    FAPlayer* player = playerOf(twoImages({fabagen::Frame{{missing, partAt(0, 8, 1, 1)}, {}}}));
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->getChildrenCount(), 1u);
    EXPECT_EQ(batchOf(player, 0)->getTexture(), player->imageList()->texture(0));
    EXPECT_EQ(batchOf(player, 0)->getChildrenCount(), 1u);
    // The record asked for (10, 10), yet the state stays at zero since the part was skipped before
    // its position was stored.
    EXPECT_FLOAT_EQ(player->partState(2)->x, 0);
    EXPECT_FLOAT_EQ(player->partState(2)->y, 0);
    EXPECT_FLOAT_EQ(player->partState(0)->x, 1);
    // The animation has three parts, 0 to 2, so index 3 is the first one out of range and yields
    // null.
    EXPECT_EQ(player->partState(3), nullptr);
}

// Neighbouring records with the same texture form a run, and each run takes the next batch with
// that texture behind the one used before. Batches passed over are hidden, and a run that finds
// none gets a new batch at the end. Children are drawn in order, so this keeps the records' order
// on screen.
TEST_F(FAPlayerLayoutTest, BatchNodesFollowTheTextureRunsOfEachFrameInRecordOrder)
{
    const fabagen::PartRecord red = partAt(0, 8, 0, 0);
    const fabagen::PartRecord blue = partAt(1, 8, 0, 0);
    FAPlayer* player = playerOf(twoImages({
        fabagen::Frame{{red, red, blue}, {}},
        fabagen::Frame{{blue, red}, {}},
        fabagen::Frame{},
    }));
    ASSERT_NE(player, nullptr);
    GxTexture2D* redTexture = player->imageList()->texture(0);
    GxTexture2D* blueTexture = player->imageList()->texture(1);
    // Keeps the sprites a batch owns apart from those it shows, because spare sprites are hidden
    // and kept for later frames.
    struct Expected {
        GxTexture2D* texture;
        bool visible;
        uint32_t sprites;
        uint32_t visibleSprites;
    };
    const auto expectBatches = [&](const std::vector<Expected>& expected, const char* when) {
        // A fatal failure in a lambda ends just the lambda. It stops the loop from indexing
        // children that do not exist, while the test goes on with the next frame.
        ASSERT_EQ(player->getChildrenCount(), expected.size()) << when;
        for (uint32_t index = 0; index < expected.size(); ++index) {
            GxSpriteBatchNode* batch = batchOf(player, index);
            EXPECT_EQ(batch->getTexture(), expected[index].texture) << when << ", batch " << index;
            EXPECT_EQ(batch->isVisible(), expected[index].visible) << when << ", batch " << index;
            EXPECT_EQ(batch->getChildrenCount(), expected[index].sprites) << when << ", batch " << index;
            EXPECT_EQ(visibleSprites(batch), expected[index].visibleSprites) << when << ", batch " << index;
        }
    };
    expectBatches({{redTexture, true, 2, 2}, {blueTexture, true, 1, 1}}, "frame 0");
    // Blue first: the red batch before it is skipped, and red after blue needs a batch of its own.
    player->renderFrame(1);
    expectBatches({{redTexture, false, 2, 0}, {blueTexture, true, 1, 1}, {redTexture, true, 1, 1}}, "frame 1");
    // Going back finds red and blue in batches 0 and 1 again. The red batch added for frame 1 is
    // hidden and not removed, so the child count stays at three.
    player->renderFrame(0);
    expectBatches({{redTexture, true, 2, 2}, {blueTexture, true, 1, 1}, {redTexture, false, 1, 0}}, "frame 0 again");
    player->renderFrame(2);
    expectBatches({{redTexture, false, 2, 0}, {blueTexture, false, 1, 0}, {redTexture, false, 1, 0}}, "empty frame");
    // The frames are 0 to 2, so 3 does not exist. Asking for it has to leave everything hidden,
    // like the empty frame before it.
    player->renderFrame(3);
    expectBatches({{redTexture, false, 2, 0}, {blueTexture, false, 1, 0}, {redTexture, false, 1, 0}}, "no frame");
}

// Draws four parts around a player at (100, 300) and reads single pixels back, which catches
// errors that the sprites' stored values alone would not show, such as a flip or turn applied the
// wrong way.
TEST_F(FAPlayerLayoutTest, FrameIsDrawnWithEachPartsTransform)
{
    writeImage("halves.png", 8, 4, {kGreen, kRed});
    writeImage("bar.png", 16, 4, {kBlue});
    fabagen::Animation animation;
    animation.framesPerSecond = 0;
    animation.images = {"red.png", "halves.png", "bar.png"};
    animation.parts = {{"body", 0}, {"flag", 1}, {"bar", 2}};
    fabagen::PartRecord body = partAt(0, 8, 0, 0);
    body.scale = fabagen::Pair{2, 2};
    fabagen::PartRecord flag = partAt(1, 8, 40, 0);
    // The helper makes a square part from one size, here 8 by 8, while the picture is 4 high, so
    // the height is set by hand. The same goes for the bar below.
    flag.height = 4;
    flag.flipX = true;
    fabagen::PartRecord bar = partAt(2, 16, -40, 0);
    bar.height = 4;
    bar.rotation = 90;
    const fabagen::PartRecord below = partAt(0, 8, 0, 40);
    animation.frames = {fabagen::Frame{{body, flag, bar, below}, {}}};
    GxScene* scene = runNewScene();
    FAPlayer* player = playerOf(animation);
    ASSERT_NE(player, nullptr);
    player->setPosition(GxPoint(100, 300));
    scene->addChild(player);
    nextFrame();
    struct Probe {
        int x;
        int y;
        Pixel expected;
        const char* what;
    };
    // The body is 16 by 16 after scaling and spans x 92 to 108, so 107 is red and 110 black. The
    // bar is centred on (60, 300); turned upright it spans x 58 to 62 and y 292 to 308, while
    // lying flat it would reach x 68 and cover the probe at 66.
    const Probe probes[] = {
        {93, 293, kRed, "scaled body, bottom left"},
        {107, 307, kRed, "scaled body, top right"},
        {110, 300, kBlack, "beside the body"},
        {137, 300, kRed, "flipped flag: its right half on the left"},
        {142, 300, kGreen, "flipped flag: its left half on the right"},
        {60, 306, kBlue, "upright bar, top"},
        {60, 293, kBlue, "upright bar, bottom"},
        {66, 300, kBlack, "where the unturned bar would reach"},
        {100, 260, kRed, "a part placed downwards"},
        {100, 340, kBlack, "not upwards"},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(surfacePixel(probe.x, probe.y), probe.expected) << probe.what;
    }
    // Four texture runs (red, halves, bar, red again), each its own draw.
    EXPECT_EQ(player->getChildrenCount(), 4u);
}

// Moves two corners of an 8 by 8 part that covers x 96 to 104 and y 296 to 304, then shows a frame
// without offsets. The sprite is reused, so offsets that were not reset would keep the shape
// stretched.
TEST_F(FAPlayerLayoutTest, CornerOffsetsMoveTheDrawnCornersUntilAFrameWithoutThem)
{
    fabagen::PartRecord stretched = partAt(0, 8, 0, 0);
    stretched.corners[1] = std::array<int, 2>{8, 0};
    // Offsets count y downwards as positions do, so 4 lowers the bottom-left corner from y 296 to
    // 292.
    stretched.corners[2] = std::array<int, 2>{0, 4};
    GxScene* scene = runNewScene();
    FAPlayer* player = playerOf(twoImages({fabagen::Frame{{stretched}, {}}, fabagen::Frame{{partAt(0, 8, 0, 0)}, {}}}));
    ASSERT_NE(player, nullptr);
    player->setPosition(GxPoint(100, 300));
    scene->addChild(player);
    nextFrame();
    // The top-right corner moved 8 to the right, the bottom-left one 4 down.
    EXPECT_EQ(surfacePixel(108, 303), kRed);
    // Lies below the unstretched part's lower edge at 296, so it is red only while the corner is
    // pulled down. In the same way x 108 lies beyond the plain right edge at 104.
    EXPECT_EQ(surfacePixel(97, 294), kRed);
    EXPECT_EQ(surfacePixel(100, 300), kRed);
    // The jump takes effect at the next update, so a frame has to run before the pixels are read
    // again.
    player->jumpToFrame(1);
    nextFrame();
    EXPECT_EQ(surfacePixel(108, 303), kBlack);
    EXPECT_EQ(surfacePixel(97, 294), kBlack);
    EXPECT_EQ(surfacePixel(100, 300), kRed);
}

TEST_F(FAPlayerLayoutTest, ImageThatCannotBeLoadedLeavesOnlyItsPartsUndrawn)
{
    fabagen::Animation animation = twoImages({fabagen::Frame{{partAt(0, 8, 0, 0), partAt(1, 8, 20, 0)}, {}}});
    // Just the image names change. The parts still refer to images 0 and 1, so the red part now
    // points at a file that was not written.
    animation.images = {"gone.png", "blue.png"};
    writeAnimation("test.faba", animation);
    testing::internal::CaptureStdout();
    FAPlayer* player = FAPlayer::createWithFile("test.faba", nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    ASSERT_NE(player, nullptr);
    // The failed image keeps its slot with a null texture. Dropping the slot would shift blue to
    // index 0 and give the wrong picture to each part that refers to an image by number.
    EXPECT_EQ(player->imageList()->count(), 2u);
    EXPECT_EQ(player->imageList()->texture(0), nullptr);
    ASSERT_EQ(player->getChildrenCount(), 1u);
    EXPECT_EQ(batchOf(player, 0)->getTexture(), player->imageList()->texture(1));
    // Position 20 belongs to the blue part, which shows that the first sprite made is the second
    // record's.
    EXPECT_FLOAT_EQ(spriteOf(player, 0, 0)->getPositionX(), 20);
}

// Follows one image list through two players and checks that its textures leave the cache when the
// last reference to the list goes.
TEST_F(FAPlayerLayoutTest, ImageListSharedByPlayersTakesItsTexturesOutOfTheCacheWhenDestroyed)
{
    writeAnimation("test.faba", twoImages({fabagen::Frame{{partAt(0, 8, 0, 0)}, {}}}));
    const std::shared_ptr<const FAData> data = FAPlayer::readDataFile("test.faba", nullptr);
    ASSERT_NE(data, nullptr);
    GxTextureCache* cache = GxTextureCache::getInstance();
    // The cache is asked by full path and not by the name written in the animation.
    const std::string redKey = root.path() + "red.png";
    const std::string blueKey = root.path() + "blue.png";
    auto* images = new extension::FAImageList();
    ASSERT_TRUE(images->loadImages(data, nullptr));
    EXPECT_NE(cache->findTextureByKey(redKey.c_str()), nullptr);
    // Blue is loaded too, although no frame uses it: the list loads the images of the animation,
    // not those of the frame shown.
    EXPECT_NE(cache->findTextureByKey(blueKey.c_str()), nullptr);
    {
        // The new list starts with one reference. The holder adds a second and the release below
        // gives the first one back, so the list now lives exactly as long as its holders: this one
        // and later the two players, which makes three.
        const RetainRef<extension::FAImageList> shared(images);
        images->release();
        FAPlayer* first = FAPlayer::create(data, shared);
        FAPlayer* second = FAPlayer::create(data, shared);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(images->getReferenceCount(), 3u);
        EXPECT_EQ(batchOf(first, 0)->getTexture(), batchOf(second, 0)->getTexture());
        first->clearAnimation();
        EXPECT_EQ(first->imageList(), nullptr);
        EXPECT_EQ(first->animationData(), nullptr);
        EXPECT_EQ(images->getReferenceCount(), 2u);
        second->clearAnimation();
        // The players (and their batch nodes, which drew with the textures) go with the frame;
        // then only the list holds the textures.
        first->unscheduleUpdate();
        second->unscheduleUpdate();
        // Has to run before the block closes. A texture still held by a batch node when the list
        // is destroyed would stay in the cache and fail the checks below.
        endFrame();
    }
    EXPECT_EQ(cache->findTextureByKey(redKey.c_str()), nullptr);
    EXPECT_EQ(cache->findTextureByKey(blueKey.c_str()), nullptr);
}

// Takes the holders of one texture away one at a time, and checks after each that the cache still
// returns the same object until nobody but the cache holds it.
TEST_F(FAPlayerLayoutTest, ImageListLeavesATextureOthersStillHoldInTheCache)
{
    writeAnimation("test.faba", twoImages({fabagen::Frame{{partAt(0, 8, 0, 0)}, {}}}));
    const std::shared_ptr<const FAData> data = FAPlayer::readDataFile("test.faba", nullptr);
    ASSERT_NE(data, nullptr);
    GxTextureCache* cache = GxTextureCache::getInstance();
    const std::string redKey = root.path() + "red.png";
    auto* first = new extension::FAImageList();
    auto* second = new extension::FAImageList();
    ASSERT_TRUE(first->loadImages(data, nullptr));
    ASSERT_TRUE(second->loadImages(data, nullptr));
    // Borrowed and not retained, as a reference taken here would count as one more holder and keep
    // the texture cached to the end.
    GxTexture2D* red = first->texture(0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(second->texture(0), red) << "both lists take the cache's texture";

    // The second list still draws with the texture: a third list must find that one, not load
    // the picture again beside it.
    first->release();
    EXPECT_EQ(cache->findTextureByKey(redKey.c_str()), red);
    auto* third = new extension::FAImageList();
    ASSERT_TRUE(third->loadImages(data, nullptr));
    EXPECT_EQ(third->texture(0), red);
    third->release();
    // A sprite holding the texture keeps it in the cache as well.
    auto* sprite = new GxSprite();
    ASSERT_TRUE(sprite->initWithTexture(red));
    // No list is left now, so the sprite is the one holder besides the cache. The texture must
    // survive on that alone.
    second->release();
    EXPECT_EQ(cache->findTextureByKey(redKey.c_str()), red);
    sprite->release();
    // Once only the cache holds it, the next list to go takes it out.
    auto* last = new extension::FAImageList();
    ASSERT_TRUE(last->loadImages(data, nullptr));
    last->release();
    EXPECT_EQ(cache->findTextureByKey(redKey.c_str()), nullptr);
}

// Follows the fallback when the blend program cannot be used: the failure is logged once and
// remembered, and the sprites go on drawing with their default program. The program is static
// state, so the first count relies on nothing having asked for it earlier.
TEST_F(FAPlayerLayoutTest, PartSpritesAskingForTheBlendProgramKeepTheirOwnProgramWhenItHasNoUniforms)
{
    fabagen::Animation animation = twoImages({fabagen::Frame{{partAt(0, 8, 0, 0)}, {}}});
    animation.blendProgram = true;
    // The blend program only writes the texel, so the GLSL compiler drops its selector and alpha
    // uniforms; without their locations the program is given up, once, for the whole run.
    testing::internal::CaptureStdout();
    FAPlayer* player = playerOf(animation);
    // Asks a second time after the player's sprites already did. One log line for both shows that
    // the failure is remembered, not tried again.
    EXPECT_EQ(FASprite::blendShader(), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FASprite::blendShader(), nullptr);
    // Forgets the remembered failure, so the next request tries again and logs its own line. The
    // request before it must add none, which leaves one line for this capture.
    FASprite::releaseBlendShader();
    EXPECT_EQ(FASprite::blendShader(), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << "asked for again only once released";
    // Waits until both captures have been read back, so that a fatal stop here cannot leave the
    // output captured.
    ASSERT_NE(player, nullptr);
    FASprite* sprite = spriteOf(player, 0, 0);
    ASSERT_NE(sprite->defaultProgram(), nullptr);
    EXPECT_FALSE(sprite->isBlendShaderOn());
    EXPECT_EQ(sprite->getGLProgram(), sprite->defaultProgram());
}

}  // namespace
}  // namespace gx::test
