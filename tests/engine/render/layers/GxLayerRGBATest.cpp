/*
 * Checks how colour and opacity pass down a tree of layers and nodes. Each object keeps the value
 * it was given and a displayed value, which is its own scaled by the parent's displayed value when
 * that parent cascades. The tests change values at the parent and at the child, because either
 * change has to bring the displayed value up to date.
 */
#include "engine/render/layers/GxLayerRGBA.h"

#include <gtest/gtest.h>

#include "engine/core/scene/GxNodeRGBA.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

using GxLayerRGBATest = LayerTest;

TEST_F(GxLayerRGBATest, NewColourLayerIsOpaqueWhiteWithoutCascading)
{
    GxLayerRGBA* layer = GxLayerRGBA::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(layer->getDisplayedOpacity(), 255);
    EXPECT_EQ(layer->getColor(), kColorWhite);
    EXPECT_EQ(layer->getDisplayedColor(), kColorWhite);
    EXPECT_FALSE(layer->isOpacityCascading());
    EXPECT_FALSE(layer->isColorCascading());
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 320);
    // The request is ignored by this kind of layer, so the getter still reports false.
    layer->setOpacityModifiesColor(true);
    EXPECT_FALSE(layer->getOpacityModifiesColor());
}

TEST_F(GxLayerRGBATest, OpacityOfACascadingParentScalesTheLayersOwn)
{
    struct Case {
        const char* label;
        bool parentCascades;
        uint8_t childOwn;
        uint8_t expectedDisplayed;
    };
    // Displayed opacity is own x parent / 255, cut to a whole number: 100 x 128 / 255 = 50.2 gives
    // 50, and an opaque child shows the parent's 128.
    const Case cases[] = {
        {"cascading parent, opaque child", true, 255, 128},
        {"cascading parent, child of 100", true, 100, 50},
        {"parent not cascading", false, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GxLayerRGBA* parent = GxLayerRGBA::create();
        GxLayerRGBA* child = GxLayerRGBA::create();
        parent->addChild(child);
        parent->setOpacityCascading(c.parentCascades);
        child->setOpacityCascading(true);
        child->setOpacity(c.childOwn);
        parent->setOpacity(128);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedDisplayed) << "pushed by the parent";
        // Setting the same value again makes the child work out its displayed opacity itself from
        // the parent, a separate path from the parent's update above. Both have to agree.
        child->setOpacity(c.childOwn);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedDisplayed) << "pulled from the parent";
        EXPECT_EQ(child->getOpacity(), c.childOwn);
    }
}

TEST_F(GxLayerRGBATest, LayersAndColourNodesCascadeIntoEachOtherThroughEveryLevel)
{
    // node (cascading) -> layer (cascading) -> node -> layer
    GxNodeRGBA* root = GxNodeRGBA::create();
    GxLayerRGBA* layer = GxLayerRGBA::create();
    GxNodeRGBA* node = GxNodeRGBA::create();
    GxLayerRGBA* leaf = GxLayerRGBA::create();
    root->addChild(layer);
    layer->addChild(node);
    node->addChild(leaf);
    // Layers and nodes are brought together through the colour interface they share, hence the
    // casts to one pointer type.
    for (GxRGBAProtocol* colored : {static_cast<GxRGBAProtocol*>(root), static_cast<GxRGBAProtocol*>(layer),
                                    static_cast<GxRGBAProtocol*>(node), static_cast<GxRGBAProtocol*>(leaf)}) {
        colored->setColorCascading(true);
        colored->setOpacityCascading(true);
    }
    layer->setColor(gxColor3B{255, 128, 0});
    node->setColor(gxColor3B{128, 255, 255});
    leaf->setOpacity(200);

    // One change at the root has to reach the leaf. Green in the layer is 128 x 200 / 255 = 100,
    // and the node's red likewise. The layer's blue of 0 wipes out blue in everything below it.
    // The leaf shows opacity 200 x 128 / 255 = 100.
    root->setColor(gxColor3B{200, 200, 200});
    root->setOpacity(128);
    EXPECT_EQ(layer->getDisplayedColor(), (gxColor3B{200, 100, 0}));
    EXPECT_EQ(node->getDisplayedColor(), (gxColor3B{100, 100, 0}));
    EXPECT_EQ(leaf->getDisplayedColor(), (gxColor3B{100, 100, 0}));
    EXPECT_EQ(layer->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);

    // A level that stops cascading holds what is below it.
    layer->setOpacityCascading(false);
    // The layer itself still follows the root up to 255, but passes nothing on, so the leaf keeps
    // the 100 from before.
    root->setOpacity(255);
    EXPECT_EQ(layer->getDisplayedOpacity(), 255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);
}

}  // namespace
}  // namespace gx::test
