/*
 * Exercises menu items from plain calls on a single item up to pixels drawn by a running scene.
 * Activation is judged by the order of strings that the item, its tap target or a recording script
 * engine writes into a log, while image and label items are judged by their children, visibility,
 * sizes and colours. Where an item must refuse its input, standard output is captured and has to
 * hold exactly one log line. The last test sends finger reports through a menu and reads the
 * resulting colours back, so its steps depend on each other and on a frame being run after each.
 */
#include "engine/render/layers/GxMenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/GxScriptEngineRegistry.h"
#include "engine/render/text/GxLabelAtlas.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItemImage.h"
#include "engine/render/layers/GxMenuItemLabel.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/ScriptTestSupport.h"
#include "tests/engine/render/DrawnTextureSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/MenuTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

// Base for the item tests. The log starts empty for each test because GoogleTest builds a new
// fixture object every time.
class GxMenuItemTest : public LayerTest {
protected:
    void TearDown() override
    {
        // A registered engine is a local of the test body and no longer exists when TearDown runs,
        // so the registry has to be emptied before the base class takes the rest down.
        GxScriptEngineRegistry::getInstance()->setScriptEngine(nullptr);
        LayerTest::TearDown();
    }

    // A bare node with a size is enough to stand as an image here, since these tests look at
    // visibility, tags, parents and content size and never draw it.
    static GxNode* image(float width, float height)
    {
        GxNode* node = GxNode::create();
        node->setContentSize(GxSize(width, height));
        return node;
    }

    // Items and tap targets receive its address, so their entries interleave in the order of the
    // calls.
    Log m_log;
};

// The item logs each activate() call even when nothing follows, so "item.activate" without "tapped
// item" shows that the target was held back. The first call logs both; the second, while disabled,
// and the third, enabled again but with a null callback, log just the call.
TEST_F(GxMenuItemTest, ActivationCallsTheTargetOnlyWhileEnabled)
{
    TapTarget target(&m_log);
    LoggingItem* item = LoggingItem::create("item", &m_log, GxPoint(0, 0), GxSize(10, 10));
    item->setTarget(&target, TapTarget::callback());
    item->activate();
    item->setEnabled(false);
    item->activate();
    item->setEnabled(true);
    item->setTarget(&target, nullptr);
    item->activate();
    EXPECT_EQ(m_log, (Log{"item.activate", "tapped item", "item.activate", "item.activate"}));
}

// The expected origin is position minus anchor times size. For the first case that is 100 - 0.5 *
// 80 = 60 and 50 - 0.5 * 40 = 30; for the last, 100 - 1 * 80 = 20 and 50 - 0.25 * 40 = 40.
TEST_F(GxMenuItemTest, RectIsTheContentPlacedByPositionAndAnchor)
{
    struct Case {
        GxPoint position;
        GxPoint anchor;
        GxSize size;
        GxRect expected;
    };
    const Case cases[] = {
        {{100, 50}, {0.5f, 0.5f}, {80, 40}, {60, 30, 80, 40}},
        {{100, 50}, {0, 0}, {80, 40}, {100, 50, 80, 40}},
        {{100, 50}, {1, 0.25f}, {80, 40}, {20, 40, 80, 40}},
    };
    for (const Case& c : cases) {
        LoggingItem* item = LoggingItem::create("item", &m_log, c.position, c.size);
        item->setAnchorPoint(c.anchor);
        const GxRect rect = item->rect();
        EXPECT_FLOAT_EQ(rect.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(rect.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(rect.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(rect.size.height, c.expected.size.height);
    }
}

TEST_F(GxMenuItemTest, ScriptEngineHearsOfActivationAndReleasesTheTapHandler)
{
    RecordingScriptEngine engine(kScriptKindHandlers);
    GxScriptEngineRegistry::getInstance()->setScriptEngine(&engine);
    GxMenuItemImage* item = GxMenuItemImage::create();
    // The test's own reference keeps the item alive until the release() below, so that the moment
    // of its destruction, and with it the last log entry, is under the test's control.
    item->retain();
    // No handler is attached yet, and the engine must still hear of the activation as "menuItem".
    item->activate();
    item->attachScriptTapHandler(5);
    // Attaching over an existing handler must release the old one, which gives "releaseHandler 5".
    // The detach then releases 6, and 7 is left for the item's destruction.
    item->attachScriptTapHandler(6);
    item->detachScriptTapHandler();
    item->attachScriptTapHandler(7);
    item->release();
    // Ending the frame comes before the log is read, because "releaseHandler 7" is expected only
    // once the item has gone.
    endFrame();
    EXPECT_EQ(engine.log, (Log{"menuItem", "releaseHandler 5", "releaseHandler 6", "releaseHandler 7"}));
}

// Which of the three images shows, for every combination of state and images.
TEST_F(GxMenuItemTest, SpriteItemShowsTheImageOfItsState)
{
    struct Case {
        const char* name;
        bool hasSelected;
        bool hasDisabled;
        bool enabled;
        bool selected;
        // Visibility of normal, selected, disabled (absent images count as hidden).
        bool normal;
        bool selectedShown;
        bool disabledShown;
    };
    // Without an image for its state the item falls back to the normal one, as the third and fifth
    // rows show. In the last row the item is disabled and has a disabled image, yet unselect()
    // brings the normal image back.
    const Case cases[] = {
        {"enabled", true, true, true, false, true, false, false},
        {"enabled and selected", true, true, true, true, false, true, false},
        {"selected without a selected image", false, true, true, true, true, false, false},
        {"disabled with a disabled image", true, true, false, false, false, false, true},
        {"disabled without a disabled image", true, false, false, false, true, false, false},
        {"unselected after selection while disabled", true, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GxNode* normal = image(60, 30);
        GxNode* selected = c.hasSelected ? image(60, 30) : nullptr;
        GxNode* disabled = c.hasDisabled ? image(60, 30) : nullptr;
        GxMenuItemSprite* item = GxMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        // The enabled state is set before select(), so in the last row both select() and
        // unselect() act on an item that is already disabled.
        item->setEnabled(c.enabled);
        if (c.selected) {
            item->select();
        }
        if (c.selected && !c.enabled) {
            item->unselect();
        }
        EXPECT_EQ(normal->isVisible(), c.normal);
        EXPECT_EQ(selected != nullptr && selected->isVisible(), c.selectedShown);
        EXPECT_EQ(disabled != nullptr && disabled->isVisible(), c.disabledShown);
    }
}

TEST_F(GxMenuItemTest, SpriteItemKeepsItsImagesAsTaggedChildrenSizedByTheNormalOne)
{
    GxNode* normal = image(60, 30);
    GxNode* selected = image(70, 35);
    GxMenuItemSprite* item = GxMenuItemSprite::create(normal, selected, nullptr, nullptr, nullptr);
    // Tag 1 belongs to the normal image and tag 2 to the selected one. The item is 60 wide, not
    // 70, because the selected image has no say in its size.
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);
    EXPECT_FLOAT_EQ(normal->getAnchorPoint().x, 0);
    EXPECT_FLOAT_EQ(normal->getAnchorPoint().y, 0);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 60);
    EXPECT_TRUE(item->isColorCascading());

    // A node already serving as the normal image is offered for the two other roles. Both calls
    // must leave the item as it was, with two children.
    item->setSelectedImage(normal);
    item->setDisabledImage(normal);
    EXPECT_EQ(item->getSelectedImage(), selected) << "the normal image takes no other role";
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 2u);

    GxNode* larger = image(90, 45);
    item->setNormalImage(larger);
    EXPECT_EQ(item->getChildrenCount(), 2u) << "the old normal image is removed";
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getChildByTag(1), larger);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 90);
    EXPECT_FLOAT_EQ(item->getContentSize().height, 45);

    // Capturing begins just before the refused call so that the count covers nothing earlier. Each
    // capture must be ended by GetCapturedStdout() before another can start.
    testing::internal::CaptureStdout();
    GxNode* owned = image(10, 10);
    GxNode::create()->addChild(owned);
    item->setDisabledImage(owned);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(item->getDisabledImage(), nullptr) << "an image of another node is refused";
}

TEST_F(GxMenuItemTest, ImageItemMakesSpritesOfFrames)
{
    TextureRef texture = whiteTexture();
    GxSpriteFrame* frame = GxSpriteFrame::create(texture.get(), GxRect(0, 0, 2, 1));
    // An image item can be created with no frames at all; it then has no children until a frame is
    // set.
    GxMenuItemImage* item = GxMenuItemImage::create();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getChildrenCount(), 0u);
    item->setNormalSpriteFrame(frame);
    // One frame can fill two roles because each setter makes a sprite of its own. A single shared
    // node would be turned down, as the previous test shows.
    item->setDisabledSpriteFrame(frame);
    auto* normal = dynamic_cast<GxSprite*>(item->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->isShowingFrame(frame));
    EXPECT_NE(item->getDisabledImage(), nullptr);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 2);
    EXPECT_FLOAT_EQ(item->getContentSize().height, 1);

    testing::internal::CaptureStdout();
    // A null frame must leave the role empty and write one log line.
    item->setSelectedSpriteFrame(nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
}

TEST_F(GxMenuItemTest, LabelItemTakesTheLabelsSizeAndGreysItWhileDisabled)
{
    TextureRef strip = statsStripTexture();
    auto* label = new GxLabelAtlas();
    label->setMeasureInPixels(true);
    // Glyphs are 12 x 32, so "12" measures 2 * 12 = 24 by 32, and "1234" below measures 4 * 12 =
    // 48. The item has to follow its label when the text changes.
    ASSERT_TRUE(label->initWithTexture("12", strip.get(), 12, 32, '.'));
    label->autorelease();
    GxMenuItemLabel* item = GxMenuItemLabel::create(label, nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(label->getParent(), item);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 24);
    EXPECT_FLOAT_EQ(item->getContentSize().height, 32);
    item->setString("1234");
    EXPECT_STREQ(item->getString(), "1234");
    EXPECT_FLOAT_EQ(item->getContentSize().width, 48);

    // Disabling tints the label to a red of 126, and enabling must restore the 255 it had before.
    item->setEnabled(false);
    EXPECT_EQ(label->getDisplayedColor().r, 126);
    item->setEnabled(true);
    EXPECT_EQ(label->getDisplayedColor().r, 255);
    item->setColor(gxColor3B{200, 100, 50});
    EXPECT_EQ(label->getDisplayedColor().g, 100) << "the item's colour cascades to its label";

    testing::internal::CaptureStdout();
    // A plain node has no text to show, so creation must fail with null and one log line.
    EXPECT_EQ(GxMenuItemLabel::create(GxNode::create(), nullptr, nullptr), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
}

// The menu draws its items' images; a finger on an item swaps the normal for the selected one.
TEST_F(GxMenuItemTest, FingerOnASpriteItemDrawsItsSelectedImage)
{
    // The two colours share no lit channel, so a single pixel tells which image was drawn.
    constexpr gxColor4B kNormal = {200, 0, 0, 255};
    constexpr gxColor4B kSelected = {0, 0, 200, 255};
    GxScene* scene = runNewScene();
    GxLayerColor* normal = GxLayerColor::createWithColor(kNormal);
    GxLayerColor* selected = GxLayerColor::createWithColor(kSelected);
    normal->setContentSize(GxSize(80, 40));
    selected->setContentSize(GxSize(80, 40));
    GxMenuItemSprite* item = GxMenuItemSprite::create(normal, selected, nullptr, nullptr, nullptr);
    // Centred on GL (160, 100): x 120..200, y 80..120.
    item->setPosition(GxPoint(0, -140));
    scene->addChild(GxMenu::createWithItems(item, nullptr));

    struct Frame {
        const char* name;
        bool touches;
        Report report;
        Rgba centre;
    };
    // The rows build on one another: the lift in the third ends the press made in the second. The
    // first row sends no touch, so its report value goes unused.
    const Frame frames[] = {
        {"untouched", false, Report::kBegin, {200, 0, 0, 255}},
        {"finger down", true, Report::kBegin, {0, 0, 200, 255}},
        {"finger lifted", true, Report::kEnd, {200, 0, 0, 255}},
    };
    for (const Frame& f : frames) {
        if (f.touches) {
            // View y counts from the top and GL y from the bottom, so view (160, 380) is GL (160,
            // 480 - 380 = 100), the item's centre.
            report(f.report, 1, 160, 380);
        }
        nextFrame();
        EXPECT_EQ(pixelAt(160, 100), f.centre) << f.name;
        // The item's right edge is at x 200, so x 205 lies just outside and must stay black
        // whichever image is shown.
        EXPECT_EQ(pixelAt(205, 100), (Rgba{0, 0, 0, 255})) << f.name << ": outside the item";
    }
}

}  // namespace
}  // namespace gx::test
