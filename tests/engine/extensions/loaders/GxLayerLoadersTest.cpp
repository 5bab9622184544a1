/*
 * Checks the property handling that the plain, colour, gradient and menu layer loaders share, then
 * what the colour and gradient loaders add. The shared tests walk one table of factories, and each
 * round builds its own loader and layer. Setters are called through the base loader type there, so
 * the calls reach whatever each derived loader overrides or inherits. The closing test takes two
 * entries of the same table to show which names those loaders do not handle.
 */
#include "engine/extensions/loaders/GxLayerLoader.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>

#include "engine/core/base/GxDictionary.h"
#include "engine/extensions/loaders/GxLayerColorLoader.h"
#include "engine/extensions/loaders/GxLayerGradientLoader.h"
#include "engine/extensions/loaders/GxMenuLoader.h"
#include "engine/render/layers/GxLayerGradient.h"
#include "engine/render/layers/GxMenu.h"
#include "tests/engine/extensions/LoaderTestSupport.h"

namespace gx::test {
namespace {

using extension::GxLayerColorLoader;
using extension::GxLayerGradientLoader;
using extension::GxLayerLoader;
using extension::GxMenuLoader;

struct LayerLoaderCase {
    // Printed with a failed check, to tell which round of a loop it came from.
    const char* what;
    // Returns the base type, so all four loaders can be driven by the same loop; a derived loader
    // pointer converts on return.
    std::function<GxLayerLoader*()> make;
};

// The order matters: the last test picks the gradient and the menu by their positions, 2 and 3. A
// new entry belongs at the end.
const LayerLoaderCase kLayerLoaders[] = {
    {"layer", [] { return GxLayerLoader::create(); }},
    {"colour layer", [] { return GxLayerColorLoader::create(); }},
    {"gradient", [] { return GxLayerGradientLoader::create(); }},
    {"menu", [] { return GxMenuLoader::create(); }},
};

using GxLayerLoadersTest = LoaderTest;

TEST_F(GxLayerLoadersTest, EveryLayerLoaderSetsTheTouchAndAccelerometerSwitches)
{
    for (const LayerLoaderCase& c : kLayerLoaders) {
        GxLayerLoader* loader = c.make();
        auto* layer = dynamic_cast<GxLayer*>(loader->loadNode(nullptr, nullptr));
        ASSERT_NE(layer, nullptr) << c.what;
        // The starting value is read instead of assumed, and then flipped, so the check sees a
        // real change whether a layer begins with touch on or off.
        const bool touchBefore = layer->isTouchEnabled();
        loader->applyBool(layer, nullptr, "touchEnabled", !touchBefore, nullptr);
        EXPECT_EQ(layer->isTouchEnabled(), !touchBefore) << c.what;
        loader->applyBool(layer, nullptr, "isAccelerometerEnabled", true, nullptr);
        EXPECT_TRUE(layer->isAccelerometerEnabled()) << c.what;
        // Switching off again shows that the value is passed on, and that the name does not merely
        // turn the accelerometer on.
        loader->applyBool(layer, nullptr, "isAccelerometerEnabled", false, nullptr);
        EXPECT_FALSE(layer->isAccelerometerEnabled()) << c.what;
    }
}

TEST_F(GxLayerLoadersTest, MouseAndKeyboardSwitchesAreAcceptedWithoutEffectOrLog)
{
    for (const LayerLoaderCase& c : kLayerLoaders) {
        GxLayerLoader* loader = c.make();
        auto* layer = dynamic_cast<GxLayer*>(loader->loadNode(nullptr, nullptr));
        ASSERT_NE(layer, nullptr) << c.what;
        // Touch and keypad are compared with their values from before the calls, so the test does
        // not depend on each layer's defaults.
        const bool touch = layer->isTouchEnabled();
        const bool keypad = layer->isKeypadEnabled();
        const int lines = logLinesOf([&] {
            loader->applyBool(layer, nullptr, "isMouseEnabled", true, nullptr);
            loader->applyBool(layer, nullptr, "isKeyboardEnabled", true, nullptr);
        });
        // No log line means the two names are recognised, although nothing on the layer changes.
        EXPECT_EQ(lines, 0) << c.what;
        EXPECT_EQ(layer->isTouchEnabled(), touch) << c.what;
        EXPECT_EQ(layer->isKeypadEnabled(), keypad) << c.what;
        EXPECT_FALSE(layer->isAccelerometerEnabled()) << c.what;
        // Not kept as the game's own properties either.
        EXPECT_EQ(loader->customProperties()->count(), 0u) << c.what;
    }
}

TEST_F(GxLayerLoadersTest, OtherNamesReachTheNodeProperties)
{
    for (const LayerLoaderCase& c : kLayerLoaders) {
        GxLayerLoader* loader = c.make();
        // The base node type is enough here, as visibility and anchor point are node properties.
        GxNode* layer = loader->loadNode(nullptr, nullptr);
        loader->applyBool(layer, nullptr, "visible", false, nullptr);
        // The two coordinates differ, so swapped axes would show, and both are exact in binary, so
        // they can be compared with ==.
        loader->applyPoint(layer, nullptr, "anchorPoint", GxPoint(0.25f, 0.75f), nullptr);
        EXPECT_FALSE(layer->isVisible()) << c.what;
        EXPECT_EQ(layer->getAnchorPoint().x, 0.25f) << c.what;
        EXPECT_EQ(layer->getAnchorPoint().y, 0.75f) << c.what;
    }
}

TEST_F(GxLayerLoadersTest, ColourLayerTakesColourOpacityAndBlending)
{
    GxLayerColorLoader* loader = GxLayerColorLoader::create();
    auto* layer = dynamic_cast<GxLayerColor*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(layer, nullptr);
    const int lines = logLinesOf([&] {
        // Three different channel values, so that a mix-up between channels cannot pass.
        loader->applyColor3(layer, nullptr, "color", gxColor3B{10, 20, 30}, nullptr);
        loader->applyByte(layer, nullptr, "opacity", 40, nullptr);
        loader->applyBlendFunc(layer, nullptr, "blendFunc", gxBlendFunc{GL_ONE, GL_ZERO}, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(layer->getColor().r, 10);
    EXPECT_EQ(layer->getColor().g, 20);
    EXPECT_EQ(layer->getColor().b, 30);
    EXPECT_EQ(layer->getOpacity(), 40);
    // The GL names are plain integer macros; the cast gives them the unsigned type of the field
    // and avoids a signed/unsigned comparison.
    EXPECT_EQ(layer->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(layer->getBlendFunc().dst, static_cast<GLenum>(GL_ZERO));
}

TEST_F(GxLayerLoadersTest, GradientTakesItsEndsDirectionAndBlending)
{
    GxLayerGradientLoader* loader = GxLayerGradientLoader::create();
    auto* gradient = dynamic_cast<GxLayerGradient*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(gradient, nullptr);
    const int lines = logLinesOf([&] {
        // Colours and opacities differ between start and end, so a value that went to the wrong
        // end would be caught.
        loader->applyColor3(gradient, nullptr, "startColor", gxColor3B{1, 2, 3}, nullptr);
        loader->applyColor3(gradient, nullptr, "endColor", gxColor3B{4, 5, 6}, nullptr);
        loader->applyByte(gradient, nullptr, "startOpacity", 70, nullptr);
        loader->applyByte(gradient, nullptr, "endOpacity", 80, nullptr);
        // Already of length 1, so it reads back the same whether or not the vector is normalised.
        loader->applyPoint(gradient, nullptr, "vector", GxPoint(1.0f, 0.0f), nullptr);
        loader->applyBlendFunc(gradient, nullptr, "blendFunc", gxBlendFunc{GL_SRC_ALPHA, GL_ONE}, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(gradient->getStartColor().r, 1);
    EXPECT_EQ(gradient->getStartColor().b, 3);
    EXPECT_EQ(gradient->getEndColor().g, 5);
    EXPECT_EQ(gradient->getStartOpacity(), 70);
    EXPECT_EQ(gradient->getEndOpacity(), 80);
    EXPECT_EQ(gradient->getVector().x, 1.0f);
    EXPECT_EQ(gradient->getVector().y, 0.0f);
    EXPECT_EQ(gradient->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(gradient->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
}

TEST_F(GxLayerLoadersTest, GradientAndMenuReportThePlainColourAsUnexpected)
{
    // Neither derives from the colour-layer loader, so "color" and "opacity" end at the base.
    const LayerLoaderCase cases[] = {kLayerLoaders[2], kLayerLoaders[3]};
    for (const LayerLoaderCase& c : cases) {
        GxLayerLoader* loader = c.make();
        // Both node classes share this base, which supplies the colour and opacity getters used
        // below.
        auto* layer = dynamic_cast<GxLayerRGBA*>(loader->loadNode(nullptr, nullptr));
        ASSERT_NE(layer, nullptr) << c.what;
        const gxColor3B colour = layer->getColor();
        const int lines = logLinesOf([&] {
            loader->applyColor3(layer, nullptr, "color", gxColor3B{9, 9, 9}, nullptr);
            loader->applyByte(layer, nullptr, "opacity", 9, nullptr);
        });
        // One line for the colour and one for the opacity. The gradient loader takes "startColor"
        // and "startOpacity", but the bare names are not among those it knows.
        EXPECT_EQ(lines, 2) << c.what;
        EXPECT_EQ(layer->getColor().r, colour.r) << c.what;
        // The refused value was 9, so 255 shows that the opacity stayed fully opaque.
        EXPECT_EQ(layer->getOpacity(), 255) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
