/*
 * Checks how a gradient layer turns two colours, two opacities and a direction into corner
 * colours, and how GL then interpolates them. The first tests read the four corner colours
 * directly, for the defaults, for a range of vectors and for combined opacities. The last one
 * draws the layer and reads pixels at opposite ends. The setters recompute the corners at once, so
 * the values are read without drawing first.
 */
#include "engine/render/layers/GxLayerGradient.h"

#include <gtest/gtest.h>

#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

constexpr float kGradientTolerance = 1e-5f;
// Start and end share no colour channel, so the red of a result is the start colour's share and
// the blue the end colour's, without any separating.
constexpr gxColor4B kOpaqueRed = {255, 0, 0, 255};
constexpr gxColor4B kOpaqueBlue = {0, 0, 255, 255};

using GxLayerGradientTest = LayerTest;

TEST_F(GxLayerGradientTest, NewGradientIsAllZeroAndCreateMakesItBlackDownwardsCompressed)
{
    // The bare constructor is tested apart from create(): the direction, the opacities, the
    // compression flag and the blend pair get their working values only during initialisation.
    auto* zeroed = new GxLayerGradient();
    EXPECT_EQ(zeroed->getEndColor(), (gxColor3B{0, 0, 0}));
    EXPECT_EQ(zeroed->getStartOpacity(), 0);
    EXPECT_EQ(zeroed->getEndOpacity(), 0);
    EXPECT_FLOAT_EQ(zeroed->getVector().x, 0);
    EXPECT_FLOAT_EQ(zeroed->getVector().y, 0);
    EXPECT_FALSE(zeroed->isCompressedInterpolation());
    EXPECT_EQ(zeroed->getBlendFunc(), (gxBlendFunc{1, 771}));
    zeroed->release();

    GxLayerGradient* layer = GxLayerGradient::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getStartColor(), (gxColor3B{0, 0, 0}));
    EXPECT_EQ(layer->getEndColor(), (gxColor3B{0, 0, 0}));
    EXPECT_EQ(layer->getStartOpacity(), 255);
    EXPECT_EQ(layer->getEndOpacity(), 255);
    EXPECT_EQ(layer->getOpacity(), 255) << "the layer's own opacity is full whatever the start opacity";
    EXPECT_FLOAT_EQ(layer->getVector().x, 0);
    EXPECT_FLOAT_EQ(layer->getVector().y, -1);
    EXPECT_TRUE(layer->isCompressedInterpolation());
    EXPECT_EQ(layer->getBlendFunc(), (gxBlendFunc{770, 771}));
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 480);
}

// Red to blue, so each corner's red is its share of the start colour and its blue the rest.
TEST_F(GxLayerGradientTest, CornersTakeTheStartColourByTheirPlaceAlongTheVector)
{
    struct Case {
        const char* label;
        GxPoint vector;
        bool compressed;
        // Corners (0, 0), (w, 0), (0, h), (w, h).
        float startShare[GxLayerColor::kCornerCount];
    };
    // Corners count as (-1, -1) to (1, 1) whatever the layer's shape, and the vector's length does
    // not matter. Plain mode spreads the gradient over the full diagonal: straight down, the
    // bottom gets (1 - 0.70711) / 2 = 0.14645 of the start. Compressed mode shortens the range
    // until the outermost corners are pure. For (2, 1), corner (w, 0) projects to (2 - 1) / (2 +
    // 1) = 1/3 and gets a share of (1 - 1/3) / 2 = 0.33333.
    const Case cases[] = {
        {"down, compressed", {0, -1}, true, {0, 0, 1, 1}},
        {"down, plain", {0, -1}, false, {0.14645f, 0.14645f, 0.85355f, 0.85355f}},
        {"right, compressed", {1, 0}, true, {1, 0, 1, 0}},
        {"right, plain", {5, 0}, false, {0.85355f, 0.14645f, 0.85355f, 0.14645f}},
        {"diagonal reaches the corners", {1, 1}, true, {1, 0.5f, 0.5f, 0}},
        {"diagonal, plain", {-2, -2}, false, {0, 0.5f, 0.5f, 1}},
        {"shallow, compressed", {2, 1}, true, {1, 0.33333f, 0.66667f, 0}},
        {"no direction keeps the plain colour", {0, 0}, true, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* layer = new GxLayerGradient();
        ASSERT_TRUE(layer->initWithColorsAndVector(kOpaqueRed, kOpaqueBlue, c.vector));
        // Set after the initialiser, which turns compression on as create() does, so this also
        // shows that changing the flag recomputes the corners.
        layer->setCompressedInterpolation(c.compressed);
        for (int i = 0; i < GxLayerColor::kCornerCount; ++i) {
            const gxColor4F& corner = layer->getSquareColors()[i];
            EXPECT_NEAR(corner.r, c.startShare[i], kGradientTolerance) << "corner " << i;
            EXPECT_NEAR(corner.g, 0, kGradientTolerance) << "corner " << i;
            EXPECT_NEAR(corner.b, 1 - c.startShare[i], kGradientTolerance) << "corner " << i;
            EXPECT_NEAR(corner.a, 1, kGradientTolerance) << "corner " << i;
        }
        layer->release();
    }
}

TEST_F(GxLayerGradientTest, EndOpacitiesAreScaledByTheLayersOpacity)
{
    GxLayerGradient* layer = GxLayerGradient::create();
    ASSERT_NE(layer, nullptr);
    layer->setStartColor(gxColor3B{255, 255, 255});
    layer->setEndColor(gxColor3B{0, 255, 0});
    // The end stays transparent whatever the layer's opacity, since 0 x 128 / 255 is 0. The start
    // keeps its opacity of 255, so its corners get 128/255 = 0.50196.
    layer->setEndOpacity(0);
    layer->setOpacity(128);
    // Downwards: the top corners (2, 3) are the start, the bottom ones (0, 1) the end.
    const gxColor4F expected[GxLayerColor::kCornerCount] = {
        {0, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0.50196f}, {1, 1, 1, 0.50196f}};
    for (int i = 0; i < GxLayerColor::kCornerCount; ++i) {
        const gxColor4F& corner = layer->getSquareColors()[i];
        EXPECT_NEAR(corner.r, expected[i].r, kGradientTolerance) << "corner " << i;
        EXPECT_NEAR(corner.g, expected[i].g, kGradientTolerance) << "corner " << i;
        EXPECT_NEAR(corner.b, expected[i].b, kGradientTolerance) << "corner " << i;
        EXPECT_NEAR(corner.a, expected[i].a, kGradientTolerance) << "corner " << i;
    }
    // The two factors multiply: 0.2 x 0.50196 = 0.10039. Setting the start opacity must leave the
    // layer's own 128 in force.
    layer->setStartOpacity(51);
    EXPECT_NEAR(layer->getSquareColors()[3].a, 0.10039f, kGradientTolerance) << "51/255 x 128/255";
}

TEST_F(GxLayerGradientTest, DrawnGradientRunsFromStartToEndAcrossTheLayer)
{
    struct Case {
        const char* label;
        GxPoint vector;
        float width;
        float height;
        // Two pixels and their colours.
        int x0, y0;
        Rgba at0;
        int x1, y1;
        Rgba at1;
    };
    // Pixel centres lie half a pixel in: over 102 rows red is 255 x (j + 0.5) / 102 at the row j.
    const Case cases[] = {
        {"downwards, start on top", {0, -1}, 100, 102, 0, 101, {254, 0, 1, 255}, 99, 0, {1, 0, 254, 255}},
        {"leftwards, start on the right", {-1, 0}, 102, 100, 101, 0, {254, 0, 1, 255}, 0, 99, {1, 0, 254, 255}},
        {"diagonal, start at the origin", {1, 1}, 100, 100, 0, 0, {254, 0, 1, 255}, 99, 99, {1, 0, 254, 255}},
    };
    // In the downward case a row is worth 255 / 102 = 2.5 steps. Row 101 gives 255 x 101.5 / 102 =
    // 253.75, stored as 254 with 1 for blue, and row 0 is the mirror image. On the diagonal the
    // first pixel centre lies 1/200 of the way along, and 255 x 0.995 also rounds to 254.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* layer = new GxLayerGradient();
        ASSERT_TRUE(layer->initWithColorsAndVector(kOpaqueRed, kOpaqueBlue, c.vector));
        // Resizing after initialisation moves the corners but keeps their colours, so the gradient
        // stretches to the new size.
        layer->setContentSize(GxSize(c.width, c.height));
        // Transparent black occurs nowhere in the gradient, so a pixel that the layer did not
        // touch can be told apart.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->visit();
        EXPECT_EQ(pixelAt(c.x0, c.y0), c.at0);
        EXPECT_EQ(pixelAt(c.x1, c.y1), c.at1);
        // Columns run from 0 to width - 1, which makes this the first one outside the layer.
        EXPECT_EQ(pixelAt(static_cast<int>(c.width), 0), (Rgba{0, 0, 0, 0})) << "nothing past the layer";
        layer->release();
    }
}

}  // namespace
}  // namespace gx::test
