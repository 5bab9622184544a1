/*
 * Checks the solid colour layer from its stored state down to the pixels it draws. Its colour and
 * opacity end up in four corner colours and its content size in four corner vertices, and the
 * tests read both arrays after each kind of change. The drawing tests then clear the surface to a
 * known colour, visit the layer or run a frame, and read pixels back on both sides of the layer's
 * edges.
 */
#include "engine/render/layers/GxLayerColor.h"

#include <gtest/gtest.h>

#include "engine/render/gl/GxShaderCache.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

// Wide enough for literals rounded to five digits, such as 0.50196 for 128/255, yet far below
// 1/255, about 0.0039, so a colour that is one byte step off still fails.
constexpr float kColourTolerance = 1e-5f;

void expectCornerColors(const GxLayerColor* layer, const gxColor4F& expected)
{
    for (int i = 0; i < GxLayerColor::kCornerCount; ++i) {
        const gxColor4F& corner = layer->getSquareColors()[i];
        EXPECT_NEAR(corner.r, expected.r, kColourTolerance) << "corner " << i;
        EXPECT_NEAR(corner.g, expected.g, kColourTolerance) << "corner " << i;
        EXPECT_NEAR(corner.b, expected.b, kColourTolerance) << "corner " << i;
        EXPECT_NEAR(corner.a, expected.a, kColourTolerance) << "corner " << i;
    }
}

class GxLayerColorTest : public LayerTest {
protected:
    // Clears the surface to the colour, then draws the layer as the scene's visit would.
    static void drawOver(GxLayerColor* layer, const Rgba& background)
    {
        // GL takes clear colours from 0 to 1, so the bytes are divided by 255.
        glClearColor(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, background[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->visit();
    }
};

TEST_F(GxLayerColorTest, CreatedWithAColourItCoversTheWindowInThatColourWithStraightBlending)
{
    GxLayerColor* layer = GxLayerColor::createWithColor(gxColor4B{255, 0, 0, 128});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), (gxColor3B{255, 0, 0}));
    EXPECT_EQ(layer->getDisplayedColor(), (gxColor3B{255, 0, 0}));
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 320);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 480);
    // The corners hold straight colour: red stays at 1.0 and is not multiplied by the alpha,
    // 128/255 = 0.50196. The blend pair checked next, source alpha and one minus source alpha,
    // does that scaling when drawing.
    expectCornerColors(layer, {1.0f, 0.0f, 0.0f, 0.50196f});
    EXPECT_EQ(layer->getBlendFunc(), (gxBlendFunc{770, 771}));
    EXPECT_EQ(layer->getGLProgram(), GxShaderCache::getInstance()->findProgram(kShaderPositionColor));

    GxLayerColor* plain = GxLayerColor::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getColor(), (gxColor3B{0, 0, 0}));
    EXPECT_EQ(plain->getOpacity(), 0);
    expectCornerColors(plain, {0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(GxLayerColorTest, UninitialisedLayerBlendsPremultiplied)
{
    // Constructed but not initialised: the pair starts as one and one minus source alpha, and it
    // is the initialisers used by the other tests that leave source alpha in its place.
    auto* layer = new GxLayerColor();
    EXPECT_EQ(layer->getBlendFunc(), (gxBlendFunc{1, 771}));
    layer->release();
}

TEST_F(GxLayerColorTest, CornersFollowTheContentSizeFromTheOrigin)
{
    auto* layer = new GxLayerColor();
    ASSERT_TRUE(layer->initWithColorAndSize(gxColor4B{0, 0, 0, 255}, 40, 30));
    // Resizing after initialisation has to rewrite the vertices that were set for 40 by 30. The
    // corners run along the bottom edge first and then along the top, the order the gradient tests
    // rely on too.
    layer->setContentSize(GxSize(100, 50));
    const float expected[GxLayerColor::kCornerCount][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < GxLayerColor::kCornerCount; ++i) {
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[i].x, expected[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[i].y, expected[i][1]) << "corner " << i;
    }
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 100);
    layer->release();
}

TEST_F(GxLayerColorTest, ColourOpacityAndCascadedValuesRecolourEveryCorner)
{
    GxLayerColor* layer = GxLayerColor::createWithColor(gxColor4B{255, 0, 0, 128});
    ASSERT_NE(layer, nullptr);
    // Opacity and colour are changed separately, and neither may reset the other: the new colour
    // below keeps alpha 0 until the opacity is raised again.
    layer->setOpacity(0);
    expectCornerColors(layer, {1.0f, 0.0f, 0.0f, 0.0f});
    layer->setColor(gxColor3B{0, 51, 255});
    expectCornerColors(layer, {0.0f, 0.2f, 1.0f, 0.0f});
    layer->setOpacity(255);

    GxLayerRGBA* parent = GxLayerRGBA::create();
    parent->setOpacityCascading(true);
    parent->setColorCascading(true);
    parent->addChild(layer);
    // The corners use the displayed values, not the layer's own. Opacity becomes 255 x 51 / 255 =
    // 51, which is 0.2. The colour (0, 51, 255) times the parent's (255, 255, 0) leaves (0, 51,
    // 0), so only green remains, at 0.2.
    parent->setOpacity(51);
    parent->setColor(gxColor3B{255, 255, 0});
    expectCornerColors(layer, {0.0f, 0.2f, 0.0f, 0.2f});
}

TEST_F(GxLayerColorTest, DrawsItsRectangleBlendedOverTheBackground)
{
    GxLayerColor* layer = GxLayerColor::createWithColor(gxColor4B{255, 0, 0, 128});
    ASSERT_NE(layer, nullptr);
    layer->setContentSize(GxSize(100, 50));
    layer->setPosition(GxPoint(20, 30));
    drawOver(layer, Rgba{0, 0, 255, 255});
    EXPECT_EQ(gxDrawCallCount, 1u);
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));

    // Red at 128/255 over opaque blue: 128 red, 127 blue, alpha 0.502 x 0.502 + 0.498.
    const Rgba blended = {128, 0, 127, 191};
    const Rgba blue = {0, 0, 255, 255};
    struct Probe {
        int x;
        int y;
        Rgba expected;
    };
    // The layer covers x from 20 to 119 and y from 30 to 79, so its position is its lower left
    // corner. The first four probes are its corner pixels; each of the others lies one pixel
    // outside a corner.
    const Probe probes[] = {
        {20, 30, blended}, {119, 30, blended}, {20, 79, blended}, {119, 79, blended},
        {19, 30, blue},    {120, 79, blue},    {20, 29, blue},    {119, 80, blue},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(pixelAt(p.x, p.y), p.expected) << "pixel (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(GxLayerColorTest, DrawsWithTheBlendFunctionItIsGiven)
{
    GxLayerColor* layer = GxLayerColor::createWithColor(gxColor4B{255, 0, 0, 128});
    ASSERT_NE(layer, nullptr);
    // With one and zero the source replaces what is there, so red arrives unscaled at 255 and the
    // layer's alpha of 128 is written as it is.
    layer->setBlendFunc(gxBlendFunc{GL_ONE, GL_ZERO});
    drawOver(layer, Rgba{0, 0, 255, 255});
    EXPECT_EQ(pixelAt(0, 0), (Rgba{255, 0, 0, 128})) << "copied, not blended";
    EXPECT_EQ(pixelAt(319, 479), (Rgba{255, 0, 0, 128}));
}

TEST_F(GxLayerColorTest, RunningSceneDrawsItsColourLayersInChildOrder)
{
    GxScene* scene = runNewScene();
    GxLayerColor* backdrop = GxLayerColor::createWithColor(gxColor4B{0, 255, 0, 255});
    GxLayerColor* patch = GxLayerColor::createWithColor(gxColor4B{255, 0, 0, 255});
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(patch, nullptr);
    // The patch covers x from 300 to 309 and y from 460 to 469. It is added after the backdrop and
    // so is drawn over it; in the reverse order the opaque backdrop would hide it and the patch's
    // pixels would read green.
    patch->setContentSize(GxSize(10, 10));
    patch->setPosition(GxPoint(300, 460));
    scene->addChild(backdrop);
    scene->addChild(patch);
    nextFrame();
    EXPECT_EQ(pixelAt(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(299, 469), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(300, 460), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(309, 469), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(319, 479), (Rgba{0, 255, 0, 255}));
}

}  // namespace
}  // namespace gx::test
