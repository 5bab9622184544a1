// A scene of sprites from a format 2 and a format 3 sheet over one texture, with upright, rotated,
// trimmed and rotated-and-trimmed frames, flips, tints, a rotated and scaled parent with children
// on both sides of it: drawn batched (one draw call) and unbatched, the two must match pixel for
// pixel, and both must show every picture the right way round in the right place.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "tests/engine/render/SheetTestSupport.h"
#include "tests/engine/render/SpriteTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

constexpr int kSheetWidth = 32;
constexpr int kSheetHeight = 16;
// Every picture is 8 x 6 upright: red over blue on the left, green over yellow on the right.
constexpr int kSheetPictureWidth = 8;
constexpr int kSheetPictureHeight = 6;

// The fourth quadrant colour has to differ from the other three, so that a flip or a quarter turn
// of the picture cannot look like the upright one.
constexpr Pixel kYellow = {255, 255, 0, 255};

// The upright picture at column x of row y (row 0 at the top).
Pixel pictureAt(int x, int y)
{
    // Halves are split at y 3 and x 4, so pixel (5,1) is green and pixel (5,4) is yellow; with no
    // two quadrants alike, one pixel from a quadrant tells how the picture is turned.
    const bool top = y < kSheetPictureHeight / 2;
    const bool left = x < kSheetPictureWidth / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
}

// The sheet's pixels: the picture upright at x 0 and 14, and turned clockwise (6 wide, 8 high)
// at x 8 and 22; the rest transparent.
Bytes sheetPixels()
{
    // Zero bytes make the whole sheet transparent first, so what lies between and below the
    // pictures stays at alpha 0.
    Bytes pixels(static_cast<size_t>(kSheetWidth * kSheetHeight * 4), 0);
    // Writes four bytes at (y * 32 + x) * 4 with no range check; the rightmost column used is 27
    // and the lowest row 7, which both fit the 32 x 16 sheet.
    const auto put = [&](int x, int y, Pixel colour) {
        std::copy(colour.begin(), colour.end(), pixels.begin() + (y * kSheetWidth + x) * 4);
    };
    for (int y = 0; y < kSheetPictureHeight; ++y) {
        for (int x = 0; x < kSheetPictureWidth; ++x) {
            const Pixel colour = pictureAt(x, y);
            put(x, y, colour);
            put(14 + x, y, colour);
            // Turned clockwise, the picture's bottom row becomes the stored left column.
            put(8 + (kSheetPictureHeight - 1 - y), x, colour);
            // Source pixel (x, y) goes to column 5 - y and row x of the cell: the red top left
            // pixel (0,0) lands at (27,0), the stored top right, and the blue bottom left pixel
            // (0,5) at (22,0).
            put(22 + (kSheetPictureHeight - 1 - y), x, colour);
        }
    }
    return pixels;
}

// One frame described once for both formats. The size in rect is that of the upright picture, 8 x
// 6, for rotated frames too, although their stored cell is 6 wide and 8 high. An offset moves the
// picture's centre from the centre of the sourceSize box, with y upwards.
struct SheetFrame {
    const char* name;
    const char* rect;
    bool rotated;
    const char* offset;
    const char* sourceSize;
};
const SheetFrame kFrames[] = {
    {"plain", "{{0,0},{8,6}}", false, "{0,0}", "{8,6}"},
    {"turned", "{{8,0},{8,6}}", true, "{0,0}", "{8,6}"},
    {"trimmed", "{{14,0},{8,6}}", false, "{-1,1}", "{12,10}"},
    {"turned-trimmed", "{{22,0},{8,6}}", true, "{1,-1}", "{10,10}"},
};

// The format 2 sheet names the frames as they are; the format 3 sheet names them "f3-..." with
// the alias "m-..." each.
std::string format2Sheet()
{
    PlistEntries frames;
    for (const SheetFrame& frame : kFrames) {
        frames.emplace_back(frame.name,
            plistDict({{"frame", plistString(frame.rect)}, {"rotated", plistBool(frame.rotated)},
                {"offset", plistString(frame.offset)}, {"sourceSize", plistString(frame.sourceSize)}}));
    }
    return sheetDocument(2, frames, "pictures.png");
}

// Same frames under the keys of the other format. The f3- prefix and the aliases keep these names
// apart from those of the first sheet, as both sheets are loaded into one cache.
std::string format3Sheet()
{
    PlistEntries frames;
    for (const SheetFrame& frame : kFrames) {
        const std::string name = frame.name;
        frames.emplace_back("f3-" + name,
            plistDict({{"textureRect", plistString(frame.rect)}, {"spriteSize", plistString("{8,6}")},
                {"spriteOffset", plistString(frame.offset)}, {"spriteSourceSize", plistString(frame.sourceSize)},
                {"textureRotated", plistBool(frame.rotated)}, {"aliases", plistArray({plistString("m-" + name)})}}));
    }
    return sheetDocument(3, frames, "pictures.png");
}

struct Placement {
    const char* frame;
    GxPoint position;
    bool flipX;
    bool flipY;
};
// The first row takes the format 2 frames without flips, the second takes the format 3 frames by
// alias with flips. The order matters: these eight become children 0 to 7 of the parent, and the
// second test picks children by index.
const Placement kPlacements[] = {
    {"plain", {20, 20}, false, false},
    {"turned", {50, 20}, false, false},
    {"trimmed", {80, 20}, false, false},
    {"turned-trimmed", {110, 20}, false, false},
    {"m-plain", {20, 50}, true, false},
    {"m-turned", {50, 50}, false, true},
    {"m-trimmed", {80, 50}, true, true},
    {"m-turned-trimmed", {110, 50}, true, false},
};

// A surface pixel, with y counted upwards, and its exact colour. For "trimmed" at (80,20) the
// offset {-1,1} puts the picture's centre at (79,21), so it covers x 75 to 82 and y 18 to 23, and
// (76,23) is red. Its 12 x 10 box starts at (74,15), so (74,16) is inside the box but transparent.
// Flips mirror the offset too: "m-trimmed" at (80,50) has its centre at (81,49).
struct SheetProbe {
    int x;
    int y;
    Pixel expected;
};
// Each placed picture's four quadrants, and a pixel of a trimmed box outside its picture.
const SheetProbe kProbes[] = {
    {17, 21, kRed}, {22, 21, kGreen}, {17, 18, kBlue}, {22, 18, kYellow},
    {47, 21, kRed}, {52, 21, kGreen}, {47, 18, kBlue}, {52, 18, kYellow},
    {76, 23, kRed}, {81, 23, kGreen}, {76, 19, kBlue}, {81, 19, kYellow}, {74, 16, {0, 0, 0, 0}},
    {108, 21, kRed}, {113, 21, kGreen}, {108, 17, kBlue}, {113, 17, kYellow},
    {17, 51, kGreen}, {22, 51, kRed}, {17, 48, kYellow}, {22, 48, kBlue},
    {47, 51, kBlue}, {52, 51, kYellow}, {47, 48, kRed}, {52, 48, kGreen},
    {78, 51, kYellow}, {83, 51, kBlue}, {78, 47, kGreen}, {83, 47, kRed},
    {106, 51, kGreen}, {111, 51, kRed}, {106, 47, kYellow}, {111, 47, kBlue},
};

class SpriteSheetSceneTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // The picture has to be on disk before the sheets are loaded, because they name it as
        // their texture.
        writeFile("scene/pictures.png", pngOf(kSheetWidth, kSheetHeight, sheetPixels()));
        root.write("scene/pictures2.plist", format2Sheet());
        root.write("scene/pictures3.plist", format3Sheet());
        GxSpriteFrameCache* frames = GxSpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addFramesFromFile("scene/pictures2.plist"));
        ASSERT_TRUE(frames->addFramesFromFile("scene/pictures3.plist"));
        m_texture = frames->findFrame("plain")->getTexture();
        ASSERT_EQ(m_texture, frames->findFrame("m-plain")->getTexture()) << "both sheets share the texture";
        // Nearest filtering keeps neighbouring colours from blending into each other, so the
        // scaled and turned sprites still show the sheet's exact colours.
        m_texture->useNearestFiltering();
    }
    void TearDown() override
    {
        // The cache is one shared instance, so it is dropped here to keep these frame names from
        // being found by a later test.
        GxSpriteFrameCache::destroyInstance();
        SpriteTest::TearDown();
    }

    static GxSprite* frameSprite(const char* frame)
    {
        GxSprite* sprite = GxSprite::create();
        // EXPECT is used because ASSERT cannot return from a function with a result; after a
        // failure the sprite is still handed back and the test goes on.
        EXPECT_TRUE(sprite->initWithFrameName(frame)) << frame;
        return sprite;
    }

    // The scene under the parent; returns the rotated parent's children, z -1 and z 1.
    std::vector<GxSprite*> buildScene(GxNode* parent)
    {
        for (const Placement& placement : kPlacements) {
            GxSprite* sprite = frameSprite(placement.frame);
            sprite->setPosition(placement.position);
            sprite->setFlipX(placement.flipX);
            sprite->setFlipY(placement.flipY);
            parent->addChild(sprite);
        }
        // Becomes child 8, right after the eight placements. Scale 2 and a quarter turn have to
        // carry over to its children, which in a batch share the atlas with it and in the plain
        // tree are drawn as nodes of their own.
        GxSprite* turnedParent = frameSprite("plain");
        turnedParent->setPosition(GxPoint(30, 100));
        turnedParent->setScale(2);
        turnedParent->setRotation(90);
        parent->addChild(turnedParent);
        GxSprite* below = frameSprite("m-trimmed");
        turnedParent->addChildAtZ(below, -1);
        GxSprite* above = frameSprite("turned");
        // The position is in the parent's own units, before its scale and rotation are applied.
        above->setPosition(GxPoint(8, 6));
        turnedParent->addChildAtZ(above, 1);

        GxSprite* tinted = frameSprite("plain");
        tinted->setPosition(GxPoint(80, 100));
        // Tint and half opacity have no probe of their own; they are covered by the comparison of
        // the two drawings, as are the turned family and the large sprite.
        tinted->setColor({255, 128, 0});
        tinted->setOpacity(128);
        parent->addChild(tinted);
        GxSprite* large = frameSprite("turned-trimmed");
        large->setPosition(GxPoint(120, 100));
        large->setScale(3);
        large->setFlipY(true);
        parent->addChild(large);
        // Listed from back to front, the order in which the first test expects their atlas indices
        // to rise.
        return {below, turnedParent, above};
    }

    static void expectProbes(const char* what)
    {
        // Reads the surface as the last drawTree left it, so it has to be called before anything
        // else is drawn.
        for (const SheetProbe& probe : kProbes) {
            const Rgba expected = {probe.expected[0], probe.expected[1], probe.expected[2], probe.expected[3]};
            EXPECT_EQ(pixelAt(probe.x, probe.y), expected) << what << " at " << probe.x << "," << probe.y;
        }
    }

    GxTexture2D* m_texture = nullptr;
};

TEST_F(SpriteSheetSceneTest, BatchedSceneDrawsTheUnbatchedPixelsWithOneDrawCall)
{
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(m_texture, 0);
    ASSERT_NE(batch, nullptr);
    const std::vector<GxSprite*> batchedFamily = buildScene(batch);
    GxNode* plain = GxNode::create();
    buildScene(plain);

    // Calls logged while the scenes were built are dropped, so the counts below cover the drawing
    // alone: one indexed draw for all thirteen sprites.
    clearGLCalls();
    drawTree(batch);
    EXPECT_EQ(gxDrawCallCount, 1u);
    EXPECT_EQ(glCallCount("glDrawElements"), 1);
    EXPECT_EQ(glCallCount("glDrawArrays"), 0);
    expectProbes("batched");
    // The pixels are copied now because the next drawTree draws on the same surface.
    const std::vector<uint8_t> batched = surfacePixels();

    // The batched drawing left the counter at 1, so without this the next check would count both.
    gxDrawCallCount = 0;
    drawTree(plain);
    EXPECT_EQ(gxDrawCallCount, 1u) << "standalone sprites drawn one after another on one texture are joined too";
    expectProbes("unbatched");
    const std::vector<uint8_t> unbatched = surfacePixels();

    ASSERT_EQ(batched.size(), unbatched.size());
    size_t differing = 0;
    // Starts above any pixel index, so the first difference found replaces it.
    size_t first = batched.size();
    for (size_t i = 0; i < batched.size(); i += 4) {
        if (!std::equal(batched.begin() + i, batched.begin() + i + 4, unbatched.begin() + i)) {
            // Bytes become pixels: a difference at byte 40 is pixel 10, and the message splits
            // that index into column and row by the surface width.
            first = std::min(first, i / 4);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at x " << first % kTestSurfaceWidth << ", y " << first / kTestSurfaceWidth;

    EXPECT_LT(batchedFamily[0]->getAtlasIndex(), batchedFamily[1]->getAtlasIndex()) << "z -1 child under its parent";
    EXPECT_LT(batchedFamily[1]->getAtlasIndex(), batchedFamily[2]->getAtlasIndex()) << "z 1 child over its parent";
}

TEST_F(SpriteSheetSceneTest, MovedAndRecolouredBatchStillMatchesTheUnbatchedScene)
{
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(m_texture, 0);
    GxNode* plain = GxNode::create();
    buildScene(batch);
    buildScene(plain);
    // Drawn once before the changes, so that the second drawing has to bring them into a batch
    // that has already been drawn.
    drawTree(batch);
    for (GxNode* parent : {static_cast<GxNode*>(batch), plain}) {
        parent->setPosition(GxPoint(40, 200));
        // Child 8 is the turned parent, since buildScene adds it after the eight placements.
        // Changing the order there changes which sprites these indices reach.
        auto* turnedParent = static_cast<GxSprite*>(parent->getChildren()->at(8));
        turnedParent->setRotation(180);
        turnedParent->setColor({0, 255, 255});
        static_cast<GxSprite*>(parent->getChildren()->at(1))->setVisible(false);
        static_cast<GxSprite*>(parent->getChildren()->at(2))->setFlipX(true);
    }
    drawTree(batch);
    const std::vector<uint8_t> batched = surfacePixels();
    drawTree(plain);
    EXPECT_TRUE(surfacePixels() == batched);
    // (47,21) was red in the "turned" picture of the unmoved scene, and the parent's move adds
    // (40,200). Both trees could wrongly agree with each other, so these two pixels are checked
    // against fixed colours.
    EXPECT_EQ(pixelAt(47 + 40, 21 + 200), (Rgba{0, 0, 0, 0})) << "the hidden picture";
    EXPECT_EQ(pixelAt(17 + 40, 21 + 200), (Rgba{255, 0, 0, 255})) << "the first picture moved with its parent";
}

}  // namespace
}  // namespace gx::test
