/*
 * Checks how a screen is wired to the nodes and handlers that are offered to it by name, and what
 * it does with its timeline player and on going to the background. Members come in two kinds with
 * different rules: a RetainRef ignores a node of the wrong type, while a raw pointer is cleared by
 * it. Reference counts are compared before and after each step, since a missed retain or release
 * would not show otherwise. The last test runs on a game database instead of a bare pool, because
 * it needs a flush that can fail.
 */
#include "game/core/ui/GxBaseLayer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/ui/screenBinding.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/core/services/GameStateTestSupport.h"

namespace {

using gx::GxLayer;
using gx::GxLayerColor;
using gx::GxNode;
using gx::GxSprite;
using gx::test::run;

// A screen with one retained member of each kind and three handlers, in its order.
class ProbeScreen : public GxBaseLayer {
public:
    static ProbeScreen* create()
    {
        auto* screen = new ProbeScreen();
        return gx::gxFinishCreate(screen, screen->init());
    }
    // The raw label pointer owns a reference that assignGxBMemberRetained took, so it is given
    // back by hand. It may still be null here, as in the tests that never bind it. The panel
    // member releases its own node.
    ~ProbeScreen() override { gx::releaseObject(label); }

    void tappedGacha(gx::GxObject*) {}
    void tappedFood(gx::GxObject*) {}
    void tappedShop(gx::GxObject*) {}

    gx::RetainRef<GxLayer> panel;
    GxLayerColor* label = nullptr;
};

// The order matters, because the first entry that contains the selector wins. The names are plain
// text and need not match the class of the handlers: they say MenuLayer while the functions belong
// to ProbeScreen. The casts are valid for calls only on a target that really is a ProbeScreen.
const MenuHandlerEntry kHandlers[] = {
    {"MenuLayer::tappedGacha", static_cast<gx::GxMenuItemSelector>(&ProbeScreen::tappedGacha)},
    {"MenuLayer::tappedFood", static_cast<gx::GxMenuItemSelector>(&ProbeScreen::tappedFood)},
    {"MenuLayer::tappedShop", static_cast<gx::GxMenuItemSelector>(&ProbeScreen::tappedShop)},
};

using GxBaseLayerTest = gx::test::PoolTest;

// Each call names the screen, its member, and then the target, name and node on offer. One of
// these is wrong at a time, so a failure points to the comparison that was lost.
TEST_F(GxBaseLayerTest, RetainedMembersBindOnlyTheirExactNameTypeAndScreen)
{
    ProbeScreen* screen = ProbeScreen::create();
    ProbeScreen* other = ProbeScreen::create();
    GxLayer* layer = GxLayer::create();
    GxSprite* sprite = GxSprite::create();

    assignGxBMember(screen, "panel", screen->panel, screen, "Panel", layer);
    EXPECT_EQ(screen->panel.get(), nullptr) << "names compare exactly";
    assignGxBMember(screen, "panel", screen->panel, other, "panel", layer);
    EXPECT_EQ(screen->panel.get(), nullptr) << "another screen's member";
    assignGxBMember(screen, "panel", screen->panel, screen, "panel", layer);
    EXPECT_EQ(screen->panel.get(), layer);
    // Read after the first binding, so it already includes the member's reference. Binding again
    // must neither add one nor drop the node.
    const uint32_t held = layer->getReferenceCount();
    assignGxBMember(screen, "panel", screen->panel, screen, "panel", layer);
    EXPECT_EQ(layer->getReferenceCount(), held) << "binding the same node again";
    assignGxBMember(screen, "panel", screen->panel, screen, "panel", sprite);
    EXPECT_EQ(screen->panel.get(), layer) << "a node of another type leaves the member as it was";
    // A null node is treated like one of the wrong type and does not clear the member.
    assignGxBMember(screen, "panel", screen->panel, screen, "panel", nullptr);
    EXPECT_EQ(screen->panel.get(), layer);
}

// The result tells whether the name was matched, not whether a node was stored: the sprite below
// returns true although it leaves the member null.
TEST_F(GxBaseLayerTest, PlainMembersTakeTheirNameAndAreClearedByANodeOfAnotherType)
{
    ProbeScreen* screen = ProbeScreen::create();
    GxLayerColor* colour = GxLayerColor::create();
    GxSprite* sprite = GxSprite::create();
    // The count before any binding. The member's reference makes it one higher, and clearing the
    // member has to bring it back.
    const uint32_t alone = colour->getReferenceCount();

    EXPECT_FALSE(assignGxBMemberRetained(screen, "label", screen->label, screen, "title", colour));
    EXPECT_EQ(screen->label, nullptr);
    EXPECT_TRUE(assignGxBMemberRetained(screen, "label", screen->label, screen, "label", colour));
    EXPECT_EQ(screen->label, colour);
    EXPECT_EQ(colour->getReferenceCount(), alone + 1);
    EXPECT_TRUE(assignGxBMemberRetained(screen, "label", screen->label, screen, "label", colour));
    EXPECT_EQ(colour->getReferenceCount(), alone + 1) << "the same node again";
    EXPECT_TRUE(assignGxBMemberRetained(screen, "label", screen->label, screen, "label", sprite));
    EXPECT_EQ(screen->label, nullptr) << "a node of another type clears the member";
    EXPECT_EQ(colour->getReferenceCount(), alone) << "and releases what it held";
}

TEST_F(GxBaseLayerTest, SelectorNamesBindTheFirstHandlerWhoseFullNameContainsThem)
{
    ProbeScreen* screen = ProbeScreen::create();
    ProbeScreen* other = ProbeScreen::create();
    // The selector has to be a part of the entry's name, not the other way round. "tapped" is in
    // all three names and yields entry 0, while "MainLayer::tappedFood" shares only its tail with
    // entry 1 and finds nothing. A target other than the screen is refused even for a known name.
    const struct {
        const char* selector;
        const gx::GxObject* target;
        gx::GxMenuItemSelector expected;
    } cases[] = {
        {"tappedFood", screen, kHandlers[1].handler},
        {"MenuLayer::tappedShop", screen, kHandlers[2].handler},
        {"tapped", screen, kHandlers[0].handler},
        {"tappedFood", other, nullptr},
        {"tappedHelp", screen, nullptr},
        {"MainLayer::tappedFood", screen, nullptr},
        {"", screen, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findMenuHandler(screen, c.target, c.selector, kHandlers, std::size(kHandlers)), c.expected)
            << c.selector;
    }
}

TEST_F(GxBaseLayerTest, LayerKeepsItsTimelinePlayerUntilReplaced)
{
    ProbeScreen* screen = ProbeScreen::create();
    auto* first = new gx::extension::GxBAnimationManager();
    ASSERT_TRUE(first->init());
    screen->setAnimationManager(first);
    // Gives up the reference from new. The count goes from 1 to 2 with setAnimationManager and
    // back to 1 here, which leaves the layer as sole owner.
    first->release();
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the layer's reference";
    EXPECT_EQ(screen->getAnimationManager(), first);
    auto* second = new gx::extension::GxBAnimationManager();
    ASSERT_TRUE(second->init());
    // Keeps the first player alive through the replacement. Without it the layer's release would
    // destroy the object whose count is read next.
    first->retain();
    screen->setAnimationManager(second);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the replaced player is released";
    first->release();
    second->release();
    EXPECT_EQ(screen->getAnimationManager(), second);
}

using GxBaseLayerFlushTest = gx::test::GameStateTest;

TEST_F(GxBaseLayerFlushTest, GoingToTheBackgroundSaysWhenTheFlushFailed)
{
    ProbeScreen* screen = ProbeScreen::create();
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    {
        // The open transaction is what makes the flush fail: the same call logs nothing once it
        // has been committed.
        SqlTransaction transaction;
        testing::internal::CaptureStdout();
        screen->didEnterBackground();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("gx: GxBaseLayer: the game state was not flushed on going to the background"),
            std::string::npos);
        // The failed flush must leave the surrounding transaction usable, so its commit still
        // succeeds.
        EXPECT_TRUE(transaction.commit());
    }
    testing::internal::CaptureStdout();
    screen->didEnterBackground();
    EXPECT_EQ(gx::test::countLogLines(testing::internal::GetCapturedStdout()), 0);
}

}  // namespace
