/*
 * Builds small textures of nine differently coloured cells, shows them as nine-slice sprites and
 * checks both the parts and the drawn pixels. Since each cell has its own colour, a pixel tells
 * which part drew it. The helpers chain together: an image is written into a texture, a frame is
 * cut from it, a sprite is added to the current scene, and after a frame has run the pixels are
 * compared with the expected column and row edges. Image rows count down from the top and drawn
 * rows count up from the bottom, so the comparison flips them. The later tests cover colour, the
 * empty sprite and refused images.
 */
#include "engine/extensions/widgets/GxScale9Sprite.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/WidgetTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using extension::GxScale9Sprite;

// The colours of the nine cells of a test image, row by row from the top.
constexpr Colour kCellColours[3][3] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}},
    {{255, 255, 255, 255}, {128, 128, 128, 255}, {255, 128, 0, 255}},
};

// The part tags, row by row from the top.
constexpr int32_t kPartTags[3][3] = {{6, 1, 5}, {2, 0, 3}, {8, 4, 7}};

// An image of nine coloured cells split at the given columns and rows (counted from the top).
struct GridImage {
    int width;
    int height;
    // The first pixel column of the second and of the third cell. In a 30 wide image, {10, 20}
    // gives cells 0 to 9, 10 to 19 and 20 to 29.
    int columns[2];
    int rows[2];

    Colour colourAt(int x, int y) const
    {
        // A pixel on a split belongs to the cell after it: with splits {10, 20}, x 9 is in column
        // 0, x 10 in column 1 and x 20 in column 2.
        const int column = x < columns[0] ? 0 : x < columns[1] ? 1 : 2;
        const int row = y < rows[0] ? 0 : y < rows[1] ? 1 : 2;
        return kCellColours[row][column];
    }
};

class GxScale9SpriteTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Runs after the base set-up and before any test body, so that showFrame has a scene to
        // add to.
        m_scene = runNewScene();
    }

    // A texture of the upright image placed at (left, top) of a larger transparent texture, or
    // stored there turned a quarter clockwise (its top edge down the stored block's right edge).
    static GxTexture2D* textureWith(const GridImage& image, int left, int top, int textureWidth, int textureHeight,
                                    bool turned)
    {
        // Texels outside the image stay zero, hence transparent, so a part that samples past its
        // cell at the border gives a colour no cell has.
        std::vector<uint8_t> pixels(static_cast<size_t>(textureWidth * textureHeight * 4), 0);
        for (int v = 0; v < image.height; ++v) {
            for (int u = 0; u < image.width; ++u) {
                // A turned image takes up height by width texels, and the texture must have room
                // for that. For a 30 by 20 image at (3, 2), the top-left pixel goes to (22, 2) and
                // the bottom-right one to (3, 31).
                const int x = turned ? left + image.height - 1 - v : left + u;
                const int y = turned ? top + u : top + v;
                const Colour colour = image.colourAt(u, v);
                // Four bytes per pixel, rows stored from the top. In a texture 40 wide, pixel (22,
                // 2) starts at byte (2 * 40 + 22) * 4 = 408.
                std::copy(colour.begin(), colour.end(), pixels.begin() + (y * textureWidth + x) * 4);
            }
        }
        return textureOf(textureWidth, textureHeight, pixels);
    }

    static GxSpriteFrame* frameOf(GxTexture2D* texture, const GridImage& image, int left, int top, bool turned)
    {
        const auto width = static_cast<float>(image.width);
        const auto height = static_cast<float>(image.height);
        // The rectangle takes the upright width and height even for a turned frame, and the flag
        // alone tells that the stored block has them swapped. A zero offset and an original size
        // equal to the frame's mean that nothing was trimmed.
        return GxSpriteFrame::createWithPixels(texture, GxRect(static_cast<float>(left), static_cast<float>(top), width, height),
                                               turned, kPointZero, GxSize(width, height));
    }

    // A nine-slice sprite of the frame in the scene, drawn from its lower-left corner at `at`.
    GxScale9Sprite* showFrame(GxSpriteFrame* frame, GxPoint at)
    {
        GxScale9Sprite* sprite = GxScale9Sprite::createWithFrame(frame);
        EXPECT_NE(sprite, nullptr);
        // A new sprite is anchored at its centre. Moving the anchor to zero makes the position its
        // lower-left corner, which the expected pixel edges are counted from.
        sprite->setAnchorPoint(kPointZero);
        sprite->setPosition(at);
        m_scene->addChild(sprite);
        return sprite;
    }

    // The drawn grid: columns split at x[1], x[2] and rows at y[1], y[2] (upward, in surface
    // pixels) within x[0]..x[3] and y[0]..y[3]. Checks the first and last pixel of every part and
    // the pixels just outside.
    static void expectDrawnGrid(const int (&x)[4], const int (&y)[4])
    {
        // Checking the two opposite corner pixels of a part catches an edge that is off by one in
        // either direction. Every part must be at least one pixel wide and high, or its first
        // pixel would belong to a neighbour.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Drawn rows count upward, image rows downward.
                const Colour expected = kCellColours[2 - row][column];
                EXPECT_EQ(colourAt(x[column], y[row]), expected) << "part " << row << "," << column << " first";
                EXPECT_EQ(colourAt(x[column + 1] - 1, y[row + 1] - 1), expected) << "part " << row << "," << column
                                                                                 << " last";
            }
        }
        // One pixel beyond each side has to show the background. The grid must therefore lie at
        // least one pixel away from the surface's edges.
        EXPECT_EQ(colourAt(x[0] - 1, y[0]), kBlack);
        EXPECT_EQ(colourAt(x[3], y[3] - 1), kBlack);
        EXPECT_EQ(colourAt(x[0], y[0] - 1), kBlack);
        EXPECT_EQ(colourAt(x[3] - 1, y[3]), kBlack);
    }

    // The scene showFrame adds to. A test that runs another scene has to store it here first.
    GxScene* m_scene = nullptr;
};

TEST_F(GxScale9SpriteTest, ThirdsKeepTheCornersAndStretchTheMiddleInOneDraw)
{
    const GridImage image{30, 30, {10, 20}, {10, 20}};
    GxTexture2D* texture = textureWith(image, 0, 0, 30, 30, false);
    GxScale9Sprite* sprite = showFrame(frameOf(texture, image, 0, 0, false), GxPoint(20, 20));
    // The corners keep their 10 pixels, so the middle column stretches to 100 - 20 = 80 and the
    // middle row to 40 - 20 = 20. From (20, 20) that puts the column edges at 20, 30, 110 and 120.
    sprite->setPreferredSize(GxSize(100, 40));
    // Reset right before the frame, so drawing done by earlier frames is not counted.
    gxDrawCallCount = 0;
    nextFrame();
    EXPECT_EQ(gxDrawCallCount, 1u);
    expectDrawnGrid({20, 30, 110, 120}, {20, 30, 50, 60});
}

TEST_F(GxScale9SpriteTest, PartsArePlacedAndScaledAroundTheCorners)
{
    const GridImage image{30, 30, {10, 20}, {10, 20}};
    GxScale9Sprite* sprite = showFrame(frameOf(textureWith(image, 0, 0, 30, 30, false), image, 0, 0, false), kPointZero);
    struct Placement {
        int32_t tag;
        GxPoint position;
        float scaleX;
        float scaleY;
    };
    struct Case {
        GxSize size;
        std::vector<Placement> parts;
    };
    // A middle part's scale is the size left between the corners divided by its size in the image.
    // For 100 by 40 that is 80 / 10 = 8 and 20 / 10 = 2. For 10 by 10 it is (10 - 20) / 10 = -1,
    // and the right corner moves to x = 10 - 10 = 0, on top of the left one.
    const Case cases[] = {
        {{100, 40},
         {{8, {0, 0}, 1, 1}, {4, {10, 0}, 8, 1}, {7, {90, 0}, 1, 1}, {2, {0, 10}, 1, 2}, {0, {10, 10}, 8, 2},
          {3, {90, 10}, 1, 2}, {6, {0, 30}, 1, 1}, {1, {10, 30}, 8, 1}, {5, {90, 30}, 1, 1}}},
        // Smaller than the corners: the middle row and column flip.
        {{10, 10},
         {{8, {0, 0}, 1, 1}, {4, {10, 0}, -1, 1}, {7, {0, 0}, 1, 1}, {2, {0, 10}, 1, -1}, {0, {10, 10}, -1, -1},
          {3, {0, 10}, 1, -1}, {6, {0, 0}, 1, 1}, {1, {10, 0}, -1, 1}, {5, {0, 0}, 1, 1}}},
    };
    for (const Case& c : cases) {
        sprite->setContentSize(c.size);
        nextFrame();
        for (const Placement& p : c.parts) {
            // Parts are found by tag, so the test does not depend on their order among the batch's
            // children.
            auto* part = static_cast<GxSprite*>(sprite->batchNode()->getChildByTag(p.tag));
            ASSERT_NE(part, nullptr) << p.tag;
            const std::string where = std::to_string(c.size.width) + " tag " + std::to_string(p.tag);
            EXPECT_TRUE(part->getAnchorPoint().equals(kPointZero)) << where;
            EXPECT_FLOAT_EQ(part->getPosition().x, p.position.x) << where;
            EXPECT_FLOAT_EQ(part->getPosition().y, p.position.y) << where;
            EXPECT_FLOAT_EQ(part->getScaleX(), p.scaleX) << where;
            EXPECT_FLOAT_EQ(part->getScaleY(), p.scaleY) << where;
        }
    }
}

TEST_F(GxScale9SpriteTest, PartsTakeTheirZOrderAndTagInOneBatchOfNine)
{
    const GridImage image{30, 30, {10, 20}, {10, 20}};
    GxScale9Sprite* sprite = showFrame(frameOf(textureWith(image, 0, 0, 30, 30, false), image, 0, 0, false), kPointZero);
    ASSERT_EQ(sprite->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getChildren()->at(0), sprite->batchNode());
    EXPECT_EQ(sprite->batchNode()->getChildrenCount(), 9u);
    // Corners lie above edges and edges above the centre, which decides what stays visible when a
    // small size makes the parts overlap.
    const int32_t zOrders[3][3] = {{2, 1, 2}, {1, 0, 1}, {2, 1, 2}};
    // Rectangles in the texture, counted from its top, so the first row here belongs to the parts
    // drawn highest.
    const GxRect textureRects[3][3] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}},
        {{0, 10, 10, 10}, {10, 10, 10, 10}, {20, 10, 10, 10}},
        {{0, 20, 10, 10}, {10, 20, 10, 10}, {20, 20, 10, 10}},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            GxNode* part = sprite->batchNode()->getChildByTag(kPartTags[row][column]);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->getZOrder(), zOrders[row][column]) << row << "," << column;
            EXPECT_TRUE(static_cast<GxSprite*>(part)->getTextureRect().equals(textureRects[row][column]))
                << row << "," << column;
        }
    }
    EXPECT_TRUE(sprite->getAnchorPoint().equals(kPointZero));
    EXPECT_TRUE(sprite->getContentSize().equals(GxSize(30, 30)));
}

TEST_F(GxScale9SpriteTest, InsetValuesCutTheGridFromTheImageEdges)
{
    const GridImage image{30, 30, {10, 20}, {10, 20}};
    GxScale9Sprite* sprite = showFrame(frameOf(textureWith(image, 0, 0, 30, 30, false), image, 0, 0, false), kPointZero);
    // Chosen to differ from the image's 30 by 30, so a step that fell back to the image size would
    // be noticed.
    sprite->setPreferredSize(GxSize(80, 60));
    struct Step {
        // A pointer to the setter lets one loop run four different methods.
        void (GxScale9Sprite::*set)(float);
        float value;
        GxRect used;
    };
    // The steps add up. The used rectangle starts at (left, top) and measures 30 less the two
    // insets on each axis: with left 5, top 4, right 6 and bottom 7 it is 30 - 11 = 19 both ways.
    // A single inset other than zero is enough to leave the thirds.
    const Step steps[] = {
        // Only the left edge keeps its size: the top and bottom rows and the right column are empty.
        {&GxScale9Sprite::setInsetLeft, 5, {5, 0, 25, 30}},
        {&GxScale9Sprite::setInsetTop, 4, {5, 4, 25, 26}},
        {&GxScale9Sprite::setInsetRight, 6, {5, 4, 19, 26}},
        {&GxScale9Sprite::setInsetBottom, 7, {5, 4, 19, 19}},
        {&GxScale9Sprite::setInsetLeft, 0, {0, 4, 24, 19}},
        {&GxScale9Sprite::setInsetTop, 0, {0, 0, 24, 23}},
        {&GxScale9Sprite::setInsetRight, 0, {0, 0, 30, 23}},
        // All four back at 0: thirds again.
        {&GxScale9Sprite::setInsetBottom, 0, {10, 10, 10, 10}},
    };
    for (const Step& step : steps) {
        (sprite->*step.set)(step.value);
        EXPECT_TRUE(sprite->capInsetsUsed().equals(step.used))
            << step.value << ": " << sprite->capInsetsUsed().origin.x << " " << sprite->capInsetsUsed().origin.y << " "
            << sprite->capInsetsUsed().size.width << " " << sprite->capInsetsUsed().size.height;
        EXPECT_TRUE(sprite->getContentSize().equals(GxSize(80, 60)));
    }
    // The edge insets are kept apart from the inset rectangle, which stays zero through all the
    // steps.
    EXPECT_TRUE(sprite->insetRect().equals(kRectZero));
}

TEST_F(GxScale9SpriteTest, UprightAndTurnedFramesDrawTheSameGridForUnevenInsets)
{
    // 30 x 20, split where the insets cut: left 5, right 6, top 4, bottom 7.
    const GridImage image{30, 20, {5, 24}, {4, 13}};
    // Both passes expect the same pixels. All four insets differ, so a turned frame that swapped
    // or mirrored its edges could not pass by symmetry.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "upright");
        // A new scene for each pass keeps the upright sprite from showing behind the turned one at
        // the same place.
        GxScene* scene = runNewScene();
        m_scene = scene;
        // Placing the image at (3, 2) in a larger texture shows whether the parts add the frame's
        // origin. The turned block covers x 3 to 22 and y 2 to 31.
        GxTexture2D* texture = textureWith(image, 3, 2, 40, 40, turned);
        GxScale9Sprite* sprite = showFrame(frameOf(texture, image, 3, 2, turned), GxPoint(20, 20));
        sprite->setInsetLeft(5);
        sprite->setInsetRight(6);
        sprite->setInsetTop(4);
        sprite->setInsetBottom(7);
        // Less the insets, this leaves 60 - 5 - 6 = 49 for the middle column and 50 - 4 - 7 = 39
        // for the middle row.
        sprite->setPreferredSize(GxSize(60, 50));
        nextFrame();
        // Columns 5 | 49 | 6 and rows 7 | 39 | 4 from the lower-left corner.
        expectDrawnGrid({20, 25, 74, 80}, {20, 27, 66, 70});
    }
}

TEST_F(GxScale9SpriteTest, ReplacingTheFrameGoesBackToThirdsOfTheNewImage)
{
    const GridImage small{30, 30, {10, 20}, {10, 20}};
    const GridImage wide{60, 30, {20, 40}, {10, 20}};
    GxScale9Sprite* sprite =
        showFrame(frameOf(textureWith(small, 0, 0, 30, 30, false), small, 0, 0, false), GxPoint(10, 10));
    sprite->setInsetLeft(3);
    sprite->setInsetBottom(2);
    // The new frame clears the insets and takes over the size. Thirds of 60 by 30 are 20 and 10,
    // hence the used rectangle (20, 10, 20, 10).
    sprite->replaceSpriteFrame(frameOf(textureWith(wide, 0, 0, 60, 30, false), wide, 0, 0, false));
    EXPECT_FLOAT_EQ(sprite->insetLeft(), 0);
    EXPECT_FLOAT_EQ(sprite->insetBottom(), 0);
    EXPECT_TRUE(sprite->capInsetsUsed().equals(GxRect(20, 10, 20, 10)));
    EXPECT_TRUE(sprite->getContentSize().equals(GxSize(60, 30)));
    EXPECT_TRUE(sprite->sourceSize().equals(GxSize(60, 30)));
    // A null frame is ignored: the size stays, and the grid drawn below is still that of the wide
    // image.
    sprite->replaceSpriteFrame(nullptr);
    EXPECT_TRUE(sprite->sourceSize().equals(GxSize(60, 30)));
    nextFrame();
    expectDrawnGrid({10, 30, 50, 70}, {10, 20, 30, 40});
}

TEST_F(GxScale9SpriteTest, NewInsetRectKeepsTheSizeButPreferredSizeFallsBackToTheImage)
{
    const GridImage image{30, 30, {10, 20}, {10, 20}};
    GxScale9Sprite* sprite = showFrame(frameOf(textureWith(image, 0, 0, 30, 30, false), image, 0, 0, false), kPointZero);
    sprite->setPreferredSize(GxSize(100, 40));
    EXPECT_TRUE(sprite->preferredSize().equals(GxSize(100, 40)));
    // A new rectangle rebuilds the grid while the node stays 100 by 40. The preferred size does
    // not keep up with it and reads as the image's 30 by 30 from here on.
    sprite->setInsetRect(GxRect(2, 3, 20, 21));
    EXPECT_TRUE(sprite->insetRect().equals(GxRect(2, 3, 20, 21)));
    EXPECT_TRUE(sprite->capInsetsUsed().equals(GxRect(2, 3, 20, 21)));
    EXPECT_TRUE(sprite->getContentSize().equals(GxSize(100, 40)));
    EXPECT_TRUE(sprite->preferredSize().equals(GxSize(30, 30)));
}

TEST_F(GxScale9SpriteTest, ColourReachesThePartsOnlyOnceTheyExist)
{
    const GridImage image{30, 30, {10, 20}, {10, 20}};
    GxScale9Sprite* sprite = GxScale9Sprite::create();
    // There are no parts yet, so the sprite only remembers these values. Parts made later by the
    // first frame start out opaque and white.
    sprite->setOpacity(100);
    sprite->setColor({255, 0, 0});
    EXPECT_EQ(sprite->getOpacity(), 100);
    // Asks for the batch node at each call, since there is none at this point and later changes
    // may put other parts in place. It must not be called before the sprite has a frame.
    const auto partOf = [&](int32_t tag) { return static_cast<GxSprite*>(sprite->batchNode()->getChildByTag(tag)); };

    sprite->replaceSpriteFrame(frameOf(textureWith(image, 0, 0, 30, 30, false), image, 0, 0, false));
    EXPECT_EQ(partOf(0)->getOpacity(), 255);
    EXPECT_EQ(partOf(0)->getColor(), kColorWhite);

    sprite->setOpacity(50);
    sprite->setColor({0, 0, 255});
    // Changing an inset after the colour was set checks that the parts still carry opacity 50 and
    // blue once the grid is cut anew.
    sprite->setInsetLeft(4);
    for (int32_t tag = 0; tag < 9; ++tag) {
        EXPECT_EQ(partOf(tag)->getOpacity(), 50) << tag;
        EXPECT_EQ(partOf(tag)->getColor(), (gxColor3B{0, 0, 255})) << tag;
    }
    // The node's own colour is left alone.
    EXPECT_EQ(sprite->getDisplayedOpacity(), 255);
}

TEST_F(GxScale9SpriteTest, EmptyNineSliceOnlyStoresWhatItIsGiven)
{
    GxScale9Sprite* sprite = GxScale9Sprite::create();
    ASSERT_NE(sprite, nullptr);
    sprite->setInsetLeft(4);
    // Without an image this leaves the inset rectangle at zero, unlike the single inset before it,
    // which is stored and can be read back.
    sprite->setInsetRect(GxRect(1, 1, 2, 2));
    sprite->setOpacityModifiesColor(true);
    EXPECT_FLOAT_EQ(sprite->insetLeft(), 4);
    EXPECT_TRUE(sprite->insetRect().equals(kRectZero));
    EXPECT_TRUE(sprite->getOpacityModifiesColor());
    EXPECT_EQ(sprite->batchNode(), nullptr);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    m_scene->addChild(sprite);
    // The empty sprite is visited with the rest of the scene, but with no batch node it must add
    // no draw call.
    gxDrawCallCount = 0;
    nextFrame();
    EXPECT_EQ(gxDrawCallCount, 0u);
}

TEST_F(GxScale9SpriteTest, ImagesThatCannotBeHadAreRefusedWithOneLogLine)
{
    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    // Done after the resource root is set, so the next use of the file utilities creates an
    // instance under the temporary directory.
    GxFileUtils::destroyInstance();
    PngSpec png;
    png.width = 3;
    png.height = 3;
    png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Nine pixels of four samples, all 255: an opaque white image, just large enough for thirds of
    // one pixel.
    png.samples.assign(3 * 3 * 4, 255);
    const Bytes encoded = encodePng(png);
    root.write("frame.png", std::string(encoded.begin(), encoded.end()));

    struct Case {
        const char* what;
        std::function<bool(GxScale9Sprite*)> init;
        bool made;
        int logLines;
    };
    const Case cases[] = {
        {"file", [](GxScale9Sprite* s) { return s->initWithFile("frame.png"); }, true, 0},
        {"missing file", [](GxScale9Sprite* s) { return s->initWithFile("missing.png"); }, false, 1},
        {"null file", [](GxScale9Sprite* s) { return s->initWithFile(nullptr); }, false, 1},
        {"unknown frame name", [](GxScale9Sprite* s) { return s->initWithFrameName("missing"); }, false, 1},
        {"null frame", [](GxScale9Sprite* s) { return s->initWithFrame(nullptr); }, false, 1},
    };
    for (const Case& c : cases) {
        // Created with new so that init's result can be seen directly. The reference is released
        // at the end of the pass whether or not init succeeded.
        auto* sprite = new GxScale9Sprite();
        // The capture covers the init call alone and has to be ended before the next pass starts
        // another.
        testing::internal::CaptureStdout();
        const bool made = c.init(sprite);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(made, c.made) << c.what;
        EXPECT_EQ(countLogLines(output), c.logLines) << c.what << ": " << output;
        if (made) {
            EXPECT_TRUE(sprite->getContentSize().equals(GxSize(3, 3))) << c.what;
            EXPECT_TRUE(sprite->getAnchorPoint().equals(GxPoint(0.5f, 0.5f))) << c.what;
            // Thirds of a 3 by 3 image are one pixel each, so the centre is the single pixel at
            // (1, 1).
            EXPECT_TRUE(sprite->capInsetsUsed().equals(GxRect(1, 1, 1, 1))) << c.what;
        }
        sprite->release();
    }
}

}  // namespace
}  // namespace gx::test
