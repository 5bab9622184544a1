/*
 * Checks the geometry, texture ownership and copying of GxSpriteFrame, and how a GxSprite takes a
 * frame on and gives it back. Frames are built directly from textures here, not read from sheets.
 * Several tests set a content scale of 2 so that mixing up points and pixels changes the numbers.
 * Objects from the create functions are left to the pool, while those made with new are released
 * by the test.
 */
#include "engine/render/sprites/GxSpriteFrame.h"

#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

using GxSpriteFrameTest = SpriteTest;

TEST_F(GxSpriteFrameTest, GeometryIsKeptInPixelsAndInPointsOfTheScaleAtCreation)
{
    // Comes before the frames are made, since each frame converts with the scale it finds at
    // creation.
    m_director->setContentScaleFactor(2);
    GxTexture2D* texture = solidTexture(64, 64, {0, 0, 255, 255});
    GxSpriteFrame* fromPoints = GxSpriteFrame::create(texture, GxRect(0, 0, 32, 32));
    EXPECT_TRUE(fromPoints->getRectInPixels().equals(GxRect(0, 0, 64, 64)));
    // With no original size given, the frame counts as untrimmed: its original size is that of its
    // rectangle, 32 points or 64 pixels, with no offset.
    EXPECT_TRUE(fromPoints->getOriginalSizeInPixels().equals(GxSize(64, 64)));
    EXPECT_TRUE(fromPoints->getOffset().equals(kPointZero));
    EXPECT_FALSE(fromPoints->isRotated());

    GxSpriteFrame* fromPixels =
        GxSpriteFrame::createWithPixels(texture, GxRect(10, 20, 30, 40), true, GxPoint(4, -6), GxSize(50, 60));
    // Each pixel value is halved at scale 2, the negative offset included: -6 pixels become -3
    // points.
    EXPECT_TRUE(fromPixels->getRect().equals(GxRect(5, 10, 15, 20)));
    EXPECT_TRUE(fromPixels->getOffset().equals(GxPoint(2, -3)));
    EXPECT_TRUE(fromPixels->getOriginalSize().equals(GxSize(25, 30)));
    EXPECT_TRUE(fromPixels->getOffsetInPixels().equals(GxPoint(4, -6)));
    EXPECT_TRUE(fromPixels->isRotated());
    EXPECT_EQ(fromPixels->getTexture(), texture);
    EXPECT_EQ(texture->getReferenceCount(), 3u) << "the pool and both frames";
}

TEST_F(GxSpriteFrameTest, FrameOfATextureFileLoadsItOnDemandAndItsCopySharesEverything)
{
    writeFile("pictures.png", pngOf(4, 4, solidPixels(4, 4, {0, 255, 0, 255})));
    auto* frame = new GxSpriteFrame();
    frame->initWithTextureFile("pictures.png", GxRect(1, 1, 2, 2), true, GxPoint(1, 0), GxSize(3, 3));
    GxTexture2D* loaded = frame->getTexture();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded, GxTextureCache::getInstance()->loadTexture("pictures.png"));
    // The one reference is the texture cache's. The frame keeps only the file name and asks the
    // cache again when needed.
    EXPECT_EQ(loaded->getReferenceCount(), 1u) << "the frame does not keep what it loads";

    GxTexture2D* own = solidTexture(4, 4, {0, 0, 0, 255});
    // Gives the frame a texture of its own besides the file name, so the copy can show that it
    // takes over both and that the set texture goes before the named file.
    frame->setTexture(own);
    auto* copy = static_cast<GxSpriteFrame*>(frame->copy());
    EXPECT_EQ(copy->getTextureFileName(), "pictures.png");
    EXPECT_EQ(copy->getTexture(), own);
    EXPECT_TRUE(copy->getRectInPixels().equals(GxRect(1, 1, 2, 2)));
    EXPECT_TRUE(copy->isRotated());
    EXPECT_TRUE(copy->getOffsetInPixels().equals(GxPoint(1, 0)));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(GxSize(3, 3)));
    // The frame comes from new and the copy from copy(), so the test owns one reference to each.
    copy->release();
    frame->release();
}

TEST_F(GxSpriteFrameTest, TrimmedFrameIsPlacedByItsOffsetWhichFlipsWithTheSprite)
{
    GxTexture2D* texture = solidTexture(64, 64, {0, 0, 255, 255});
    GxSpriteFrame* frame =
        GxSpriteFrame::createWithPixels(texture, GxRect(0, 0, 40, 40), false, GxPoint(10, -5), GxSize(100, 100));
    GxSprite* sprite = GxSprite::createWithFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(GxSize(100, 100)));
    // The trimmed rectangle is centred and then moved by the offset: (100 - 40) / 2 + 10 = 40
    // across and (100 - 40) / 2 - 5 = 25 up.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(GxPoint(40, 25)));
    sprite->setFlipX(true);
    // A flip negates the offset on its own axis only: 30 - 10 = 20 across, and 25 up stays. The
    // vertical flip below gives 30 + 5 = 35.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(GxPoint(20, 25)));
    sprite->setFlipY(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(GxPoint(20, 35)));
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.position.x, 20);
    // The top edge is the flipped offset plus the height, 35 + 40 = 75.
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.position.y, 75);
}

TEST_F(GxSpriteFrameTest, SpriteKnowsTheFrameItShowsAndHandsItOutInPixels)
{
    m_director->setContentScaleFactor(2);
    GxTexture2D* texture = solidTexture(64, 64, {0, 0, 255, 255});
    GxSpriteFrame* frame =
        GxSpriteFrame::createWithPixels(texture, GxRect(8, 4, 20, 10), true, GxPoint(2, 2), GxSize(24, 14));
    // Differs from the first frame only in its horizontal offset, so comparing just texture and
    // rectangle would wrongly take the two for the same.
    GxSpriteFrame* other = GxSpriteFrame::createWithPixels(texture, GxRect(8, 4, 20, 10), true, GxPoint(0, 2),
        GxSize(24, 14));
    GxSprite* sprite = GxSprite::createWithFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isShowingFrame(frame));
    EXPECT_FALSE(sprite->isShowingFrame(other)) << "another offset";

    // The sprite works in points, so these values have been converted from pixels and back at
    // scale 2 and must return unchanged.
    GxSpriteFrame* current = sprite->currentFrame();
    EXPECT_TRUE(current->getRectInPixels().equals(GxRect(8, 4, 20, 10)));
    EXPECT_TRUE(current->isRotated());
    EXPECT_TRUE(current->getOffsetInPixels().equals(GxPoint(2, 2)));
    EXPECT_TRUE(current->getOriginalSizeInPixels().equals(GxSize(24, 14)));
    EXPECT_EQ(current->getTexture(), texture);
}

TEST_F(GxSpriteFrameTest, BatchedSpriteShowingAFrameOfAnotherTextureKeepsTheBatchTexture)
{
    GxTexture2D* batchTexture = solidTexture(32, 32, {255, 0, 0, 255});
    GxTexture2D* otherTexture = solidTexture(16, 16, {0, 255, 0, 255});
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(batchTexture, 0);
    GxSprite* sprite = GxSprite::createWithTexture(batchTexture);
    batch->addChild(sprite);
    // Sprites of a batch are drawn with the batch's texture, so the frame supplies only its
    // rectangle here.
    sprite->showFrame(GxSpriteFrame::create(otherTexture, GxRect(0, 0, 8, 16)));
    EXPECT_EQ(sprite->getTexture(), batchTexture);
    EXPECT_TRUE(sprite->getTextureRect().equals(GxRect(0, 0, 8, 16)));
    EXPECT_TRUE(sprite->isQuadDirty());
    // 8 / 32 = 0.25. Dividing by the 16-pixel width of the frame's own texture would give 0.5.
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.texCoords.u, 0.25f) << "coordinates in the batch's 32-pixel texture";
}

TEST_F(GxSpriteFrameTest, SpritesOfMissingFramesAreRefused)
{
    EXPECT_EQ(GxSprite::createWithFrame(nullptr), nullptr);
    auto* sprite = new GxSprite();
    // Capturing starts after the factory call above, so the two lines counted belong to the two
    // init calls.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sprite->initWithFrameName("nowhere.png"));
    EXPECT_FALSE(sprite->initWithFrame(nullptr));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 2);
    // A failed init leaves the sprite alive and owned by its caller, which is why it can be tried
    // twice and must be released here.
    sprite->release();
}

}  // namespace
}  // namespace gx::test
