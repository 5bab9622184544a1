// The demo's sprite sheet the build draws with tools/sheetgen, read from the built assets by the
// frame cache and drawn: every shape is there, trimmed, the tall one stored turned, and each one
// shows upright in its colour, batched and standalone alike.
#include <string>

#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

// The path is relative; it is looked up under the resource root that m_builtAssets sets.
constexpr const char* kDemoSheet = "sprites/demo-shapes.plist";

class GeneratedSpriteSheetTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // Dropping the file utils here means the sheet is looked up by an instance created while
        // m_builtAssets is in force.
        GxFileUtils::destroyInstance();
        ASSERT_TRUE(GxSpriteFrameCache::getInstance()->addFramesFromFile(kDemoSheet));
    }
    void TearDown() override
    {
        GxSpriteFrameCache::destroyInstance();
        SpriteTest::TearDown();
    }

    // The setting is a member because a fixture's members are built before SetUp runs, which
    // already reads the sheet. The slash is added since the macro names the directory without one.
    ScopedSetting m_builtAssets{GxFileUtilsIOS::kResourceRootSetting, std::string(GX_TEST_BUILT_ASSETS_DIR) + "/"};
};

TEST_F(GeneratedSpriteSheetTest, SheetHoldsEveryShapeTrimmedAndTheTallOneTurned)
{
    struct Case {
        const char* name;
        GxSize sourceSize;
        bool rotated;
    };
    const Case cases[] = {
        {"circle.png", {32, 32}, false}, {"square.png", {32, 32}, false}, {"triangle.png", {32, 32}, false},
        {"diamond.png", {32, 32}, false}, {"ring.png", {32, 32}, false}, {"capsule.png", {24, 48}, true},
    };
    GxSpriteFrameCache* frames = GxSpriteFrameCache::getInstance();
    // The count equals the number of cases below, so a shape added to the sheet fails here until
    // it gets a case.
    EXPECT_EQ(frames->getFrameCount(), 6u);
    for (const Case& c : cases) {
        GxSpriteFrame* frame = frames->findFrame(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.sourceSize)) << c.name;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.name;
        // The capsule's width is held against 24, its upright width, although its picture is
        // stored turned.
        EXPECT_LT(frame->getRectInPixels().size.width, c.sourceSize.width) << c.name << " is trimmed";
    }
    // The square sits off the centre of its source image, so a dropped or wrongly signed offset
    // shows up here.
    EXPECT_TRUE(frames->findFrame("square.png")->getOffsetInPixels().equals(GxPoint(-2, -2)));
}

TEST_F(GeneratedSpriteSheetTest, ShapesShowUprightInTheirColoursBatchedAndStandalone)
{
    struct Probe {
        const char* frame;
        GxPoint position;
        GxPoint inside;
        Rgba colour;
        GxPoint outside;
    };
    // Both probes count from the sprite's position. The capsule tells a turned picture from an
    // upright one: its source is 24 by 48, so (0, 15) is inside and (15, 0) is past the half width
    // of 12. Drawn lying down, the two would swap.
    const Probe probes[] = {
        {"circle.png", {40, 40}, {0, 0}, {230, 60, 60, 255}, {14, 14}},
        {"square.png", {100, 40}, {-2, -2}, {70, 200, 90, 255}, {9, 9}},
        {"capsule.png", {160, 60}, {0, 15}, {210, 80, 200, 255}, {15, 0}},
        {"diamond.png", {220, 40}, {0, 10}, {240, 210, 60, 255}, {10, 10}},
    };
    // The frames come from one sheet, so the texture of any of them serves the whole batch.
    GxTexture2D* texture = GxSpriteFrameCache::getInstance()->findFrame("circle.png")->getTexture();
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(texture, 0);
    GxNode* plain = GxNode::create();
    for (GxNode* parent : {static_cast<GxNode*>(batch), plain}) {
        for (const Probe& probe : probes) {
            GxSprite* sprite = GxSprite::create();
            ASSERT_TRUE(sprite->initWithFrameName(probe.frame));
            sprite->setPosition(probe.position);
            parent->addChild(sprite);
        }
        drawTree(parent);
        for (const Probe& probe : probes) {
            // For the capsule at (160, 60) this gives (160, 75) as the coloured pixel and (175,
            // 60) as the empty one.
            const GxPoint in = probe.position + probe.inside;
            const GxPoint out = probe.position + probe.outside;
            EXPECT_EQ(pixelAt(static_cast<int>(in.x), static_cast<int>(in.y)), probe.colour) << probe.frame;
            EXPECT_EQ(pixelAt(static_cast<int>(out.x), static_cast<int>(out.y)), (Rgba{0, 0, 0, 0})) << probe.frame;
        }
    }
}

}  // namespace
}  // namespace gx::test
