/*
 * Checks how colour nodes mix their own opacity and colour with those of their parent, and how a
 * scene is placed in the window. A node keeps the value it was given apart from the one it
 * displays; a cascading parent multiplies its displayed value into the child's, scaled by 255,
 * both when the child is set and when the parent changes. The scene test needs a view on the
 * director first, since the scene takes its size from the window.
 */
#include "engine/core/scene/GxNodeRGBA.h"

#include <gtest/gtest.h>

#include "engine/core/scene/GxScene.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

using GxNodeRGBATest = DirectorTest;

TEST_F(GxNodeRGBATest, FreshColourNodeIsOpaqueWhiteWithoutCascading)
{
    GxNodeRGBA* node = GxNodeRGBA::create();
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    EXPECT_EQ(node->getColor(), kColorWhite);
    EXPECT_EQ(node->getDisplayedColor(), kColorWhite);
    EXPECT_FALSE(node->isOpacityCascading());
    EXPECT_FALSE(node->isColorCascading());
    // This node type ignores the setter: the flag still reads false after being set to true.
    node->setOpacityModifiesColor(true);
    EXPECT_FALSE(node->getOpacityModifiesColor());
}

TEST_F(GxNodeRGBATest, OpacityCascadesOnlyThroughCascadingColourNodes)
{
    struct Case {
        const char* label;
        bool parentCascades;
        uint8_t parentOpacity;
        uint8_t childOpacity;
        uint8_t childDisplayedAfterOwnSet;
        uint8_t parentOpacityLater;
        uint8_t childDisplayedAfterParentSet;
    };
    // Displayed opacity is own times parent divided by 255, rounded down. In the last row 128 *
    // 128 / 255 is 64.25, shown as 64; raising the parent to 255 then gives back 128. Without
    // cascading the child shows its own 255 whatever the parent has.
    const Case cases[] = {
        {"cascading parent", true, 128, 255, 128, 64, 64},
        {"non-cascading parent", false, 128, 255, 255, 64, 255},
        {"product truncates", true, 128, 128, 64, 255, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GxNodeRGBA* parent = GxNodeRGBA::create();
        GxNodeRGBA* child = GxNodeRGBA::create();
        parent->addChild(child);
        parent->setOpacityCascading(c.parentCascades);
        // The child cascades in all rows, so the parent's flag alone decides the outcome.
        child->setOpacityCascading(true);
        parent->setOpacity(c.parentOpacity);
        child->setOpacity(c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childDisplayedAfterOwnSet);
        parent->setOpacity(c.parentOpacityLater);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childDisplayedAfterParentSet);
        // The child's own opacity is never overwritten by the mix, so later changes of the parent
        // do not pile up rounding.
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
    }
}

TEST_F(GxNodeRGBATest, ColourCascadesChannelByChannelAndSkipsPlainNodes)
{
    GxNodeRGBA* parent = GxNodeRGBA::create();
    GxNodeRGBA* child = GxNodeRGBA::create();
    GxNode* plain = GxNode::create();
    GxNodeRGBA* behindPlain = GxNodeRGBA::create();
    parent->addChild(child);
    parent->addChild(plain);
    // A plain node in between carries no colour and ends the cascade, although the node behind it
    // cascades too.
    plain->addChild(behindPlain);
    parent->setColorCascading(true);
    child->setColorCascading(true);
    behindPlain->setColorCascading(true);
    child->setColor(gxColor3B{128, 255, 10});

    parent->setColor(gxColor3B{255, 0, 128});
    EXPECT_EQ(parent->getDisplayedColor(), (gxColor3B{255, 0, 128}));
    // Per channel: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0, and 10 * 128 / 255 = 5.02, cut to 5.
    EXPECT_EQ(child->getDisplayedColor(), (gxColor3B{128, 0, 5}));
    EXPECT_EQ(child->getColor(), (gxColor3B{128, 255, 10}));
    EXPECT_EQ(behindPlain->getDisplayedColor(), kColorWhite);

    // Turning cascading off stops the push; the child's next own colour shows unmixed.
    parent->setColorCascading(false);
    // Still mixed with the parent's {255, 0, 128}, this would show as {1, 0, 1}.
    child->setColor(gxColor3B{1, 2, 3});
    EXPECT_EQ(child->getDisplayedColor(), (gxColor3B{1, 2, 3}));
}

using GxSceneTest = DirectorGLTest;

TEST_F(GxSceneTest, SceneCoversTheWindowAndTurnsAboutItsCentre)
{
    m_director->setGLView(&m_view);
    GxScene* scene = GxScene::create();
    EXPECT_EQ(scene->getContentSize().width, 320);
    EXPECT_EQ(scene->getContentSize().height, 480);
    EXPECT_EQ(scene->getAnchorInPoints().x, 160);
    EXPECT_EQ(scene->getAnchorInPoints().y, 240);
    EXPECT_TRUE(scene->getIgnoreAnchorPointForPosition());
    // With the anchor ignored for position, the unscaled scene has its origin at the window's
    // corner rather than 160 left and 240 below it.
    const GxPoint origin = applyAffineToPoint(GxPoint(0, 0), scene->getLocalTransform());
    EXPECT_NEAR(origin.x, 0, 1e-4);
    EXPECT_NEAR(origin.y, 0, 1e-4);
    scene->setScale(2);
    // The anchor stays the fixed point of scaling. Scaled about the origin instead, the centre
    // would land on (320, 480).
    const GxPoint centre = applyAffineToPoint(GxPoint(160, 240), scene->getLocalTransform());
    EXPECT_NEAR(centre.x, 160, 1e-4);
    EXPECT_NEAR(centre.y, 240, 1e-4);
}

}  // namespace
}  // namespace gx::test
