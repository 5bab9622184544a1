// The menu bar as the game's "Menu" scene file makes it, nested in the top-level screens and driven
// through the GL view under the fixed clock: each button cross-fades to its screen after dropping
// the texture cache, the bar of the new screen greys out that screen's button, a bar leaves once,
// the "new" badge follows the collection, and the bar draws from its one sheet in one call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/gameStatements.h"
#include "tests/game/core/ui/ScreenTestSupport.h"

namespace gx::test {
namespace {

struct TopLevelScreen {
    const char* scene;
    int menu;
    int marker;
};
const TopLevelScreen kScreens[] = {
    {"Main", MenuLayer::kMain, 100},
    {"Shop", MenuLayer::kShop, 101},
    {"Gacha", MenuLayer::kGacha, 102},
    {"Dictionary", MenuLayer::kDictionary, 103},
    {"Help", MenuLayer::kHelp, 104},
};

class MenuLayerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        for (const TopLevelScreen& screen : kScreens) {
            writeScene(screen.scene, plainScreenJson(true, screen.marker));
        }
        MenuLayer::currentMenu = MenuLayer::kMain;
    }
    // The bar nested in the running screen.
    MenuLayer* bar() const
    {
        GxLayer* screen = runningScreen<GxLayer>();
        if (screen == nullptr) {
            return nullptr;
        }
        for (GxObject* child : *screen->getChildren()) {
            if (auto* found = dynamic_cast<MenuLayer*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    // Which of the bar's five buttons are enabled, in screen order.
    std::vector<bool> enabledButtons() const
    {
        std::vector<bool> enabled;
        for (const TopLevelScreen& screen : kScreens) {
            GxMenuItem* button = bar()->buttonOf(screen.menu);
            enabled.push_back(button != nullptr && button->isEnabled());
        }
        return enabled;
    }
    static std::vector<bool> allEnabledBut(int menu)
    {
        std::vector<bool> enabled(5, true);
        enabled[static_cast<size_t>(menu)] = false;
        return enabled;
    }
    // The cached texture of a picture, or null when the cache no longer holds it.
    static GxTexture2D* cachedPicture(const char* name)
    {
        const std::string path = GxFileUtils::getInstance()->resolvePath(name);
        return GxTextureCache::getInstance()->findTextureByKey(path.c_str());
    }
};

TEST_F(MenuLayerTest, EveryButtonCrossFadesToItsScreenWhoseBarGreysOutItsButton)
{
    ASSERT_NE(runFirstScene("Main"), nullptr);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(enabledButtons(), allEnabledBut(MenuLayer::kMain));
    // From the garden through every other screen and back.
    const int order[] = {MenuLayer::kDictionary, MenuLayer::kGacha, MenuLayer::kHelp, MenuLayer::kShop,
        MenuLayer::kMain};
    for (const int menu : order) {
        const TopLevelScreen& target = kScreens[menu];
        const RetainRef<GxTexture2D> sheet(cachedPicture("menu-sheet.png"));
        ASSERT_TRUE(sheet);
        // The frame of the tap already starts the transition, which keeps the bar's screen.
        MenuLayer* leaving = bar();
        tapNode(leaving->buttonOf(menu));
        EXPECT_TRUE(leaving->isSceneChanging()) << target.scene;
        EXPECT_NE(cachedPicture("menu-sheet.png"), sheet.get())
            << "the cache was dropped: " << target.scene << " reads its pictures afresh";
        EXPECT_EQ(MenuLayer::currentMenu, menu);
        nextFrame();
        EXPECT_TRUE(isTransitionRunning()) << target.scene;
        runSeconds(0.2);
        ASSERT_FALSE(isTransitionRunning());
        EXPECT_EQ(markerOf(runningScreen<GxLayer>()), target.marker) << target.scene;
        EXPECT_EQ(runningScreen<GxLayer>()->getTag(), 0) << target.scene;
        EXPECT_EQ(enabledButtons(), allEnabledBut(menu)) << target.scene;
        EXPECT_FALSE(bar()->isSceneChanging());
        EXPECT_NE(cachedPicture("menu-sheet.png"), sheet.get()) << "the new bar's sheet is read from file again";
    }
}

TEST_F(MenuLayerTest, TheBarWithItsBadgeIsOneDrawCall)
{
    ASSERT_TRUE(run("update pomvi set new = 1"));
    runFirstScene("Gacha");
    ASSERT_TRUE(bar()->getNewBadge()->isVisible());
    nextFrame();
    gxDrawCallCount = 0;
    nextFrame();
    // The strip, the five buttons (one of them greyed out) and the badge come from one picture.
    EXPECT_EQ(gxDrawCallCount, 1u);
}

TEST_F(MenuLayerTest, TheShopOpensOnTheFirstTabFromTheBarAndOnAnyTabWithoutOne)
{
    runFirstScene("Gacha");
    tapNode(bar()->buttonOf(MenuLayer::kShop));
    runSeconds(0.25);
    EXPECT_EQ(markerOf(runningScreen<GxLayer>()), 101);
    EXPECT_EQ(runningScreen<GxLayer>()->getTag(), 0);

    MenuLayer::currentMenu = MenuLayer::kGacha;
    EXPECT_TRUE(MenuLayer::jumpToShop(2));
    runSeconds(0.25);
    EXPECT_EQ(runningScreen<GxLayer>()->getTag(), 2) << "the gacha's way to the gold packs";
    EXPECT_EQ(MenuLayer::currentMenu, MenuLayer::kShop);
    EXPECT_EQ(enabledButtons(), allEnabledBut(MenuLayer::kShop));
}

TEST_F(MenuLayerTest, TwoQuickTapsOnDifferentButtonsChangeTheSceneOnce)
{
    runFirstScene("Main");
    MenuLayer* first = bar();
    tapNode(first->buttonOf(MenuLayer::kDictionary));
    tapNode(first->buttonOf(MenuLayer::kGacha));
    runSeconds(0.25);
    EXPECT_EQ(markerOf(runningScreen<GxLayer>()), 103);
    EXPECT_EQ(MenuLayer::currentMenu, MenuLayer::kDictionary);
}

TEST_F(MenuLayerTest, AScreenThatCannotBeOpenedLeavesTheBarUsable)
{
    root.remove("Published-iOS/Gacha.gxbi");
    runFirstScene("Main");
    tapNode(bar()->buttonOf(MenuLayer::kGacha));
    EXPECT_FALSE(bar()->isSceneChanging());
    EXPECT_EQ(MenuLayer::currentMenu, MenuLayer::kMain);
    runFrames(2);
    tapNode(bar()->buttonOf(MenuLayer::kHelp));
    runSeconds(0.25);
    EXPECT_EQ(markerOf(runningScreen<GxLayer>()), 104);
}

TEST_F(MenuLayerTest, TheNewBadgeShowsWhileTheCollectionHoldsANewKind)
{
    const struct {
        const char* rows;
        bool shown;
    } cases[] = {
        {"update pomvi set new = 0", false},
        {"update pomvi set new = 1 where key = 2", true},
        {"update pomvi set new = 1", true},
    };
    runFirstScene("Main");
    for (const auto& c : cases) {
        ASSERT_TRUE(run(c.rows));
        bar()->updateNewBadge();
        EXPECT_EQ(bar()->getNewBadge()->isVisible(), c.shown) << c.rows;
    }
    // Entering a screen updates it too.
    ASSERT_TRUE(run("update pomvi set new = 0"));
    tapNode(bar()->buttonOf(MenuLayer::kHelp));
    runSeconds(0.25);
    EXPECT_FALSE(bar()->getNewBadge()->isVisible());
}

TEST_F(MenuLayerTest, AnUnknownScreenValueLeavesEveryButtonEnabledWithALogLine)
{
    for (const int value : {-1, 5}) {
        MenuLayer::currentMenu = value;
        testing::internal::CaptureStdout();
        runFirstScene("Help");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("gx: 不正なメニュー設定されてます。\n"), std::string::npos) << log;
        EXPECT_NE(log.find("gx: Real: "), std::string::npos) << "the resident memory";
        EXPECT_EQ(enabledButtons(), std::vector<bool>(5, true)) << value;
    }
}

TEST_F(MenuLayerTest, HandlersAndMembersBindByTheirNames)
{
    MenuLayer* menu = MenuLayer::create();
    const struct {
        const char* selector;
        GxMenuItemSelector expected;
    } cases[] = {
        {"tappedShop", static_cast<GxMenuItemSelector>(&MenuLayer::tappedShop)},
        {"MenuLayer::tappedMain", static_cast<GxMenuItemSelector>(&MenuLayer::tappedMain)},
        {"tapped", static_cast<GxMenuItemSelector>(&MenuLayer::tappedDictionary)},
        {"tappedFood", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menu->resolveMenuSelector(menu, c.selector), c.expected) << c.selector;
    }
    EXPECT_EQ(menu->resolveMenuSelector(MenuLayer::create(), "tappedShop"), nullptr) << "another bar";
    GxSprite* badge = GxSprite::create();
    EXPECT_FALSE(menu->assignMember(menu, "spNew", badge)) << "the bar answers false in every case";
    EXPECT_EQ(menu->getNewBadge(), badge);
    EXPECT_FALSE(menu->assignMember(menu, "btShop", badge));
    EXPECT_EQ(menu->buttonOf(MenuLayer::kShop), nullptr) << "a sprite is no button";
}

}  // namespace
}  // namespace gx::test
