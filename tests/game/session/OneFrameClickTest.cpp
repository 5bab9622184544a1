// Clicks whose press and release arrive within one frame, as a touchpad's tap-to-click or a
// scripted click gives them, through the real game headless: every screen acts on them as on a
// longer press, the garden's parents' panel (which reads the finger once per frame) included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/layers/GxMenuItem.h"
#include "game/core/services/Common.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/garden/MainLayer.h"
#include "game/screens/gacha/GachaLayer.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tools/session/GameSession.h"

namespace gx::test {
namespace {

// The title's open ground between its logo and its buttons, and the middle of the screen where
// the tutorial's cards are tapped away.
constexpr GxPoint kTitleGround(160.0f, 284.0f);
constexpr GxPoint kScreenMiddle(160.0f, 284.0f);
// The draws of every run of this test.
constexpr uint32_t kClickSeed = 20131u;

class OneFrameClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Common::seedRandom(kClickSeed);
        GameSession::Options options;
        options.resources = GX_TEST_BUILT_ASSETS_DIR;
        options.data = data.path();
        ASSERT_TRUE(session.launch(options));
    }

    // Press and release with no frame between them, then the frames that follow.
    void click(GxPoint point)
    {
        session.fingerDown(point);
        session.fingerUp(point);
        session.runFrames(2);
    }
    void clickNode(GxNode* node)
    {
        ASSERT_NE(node, nullptr);
        const GxRect rect = GameSession::worldRect(node);
        click(GxPoint(rect.origin.x + rect.size.width / 2.0f, rect.origin.y + rect.size.height / 2.0f));
    }
    // The screen of that class after a click, once the screen has settled (a full-screen ad that
    // may come up on the way closed).
    bool reached(const std::string& screen)
    {
        if (!session.waitForScreen(screen)) {
            return false;
        }
        session.runSeconds(0.5);
        session.closeFullScreenAd();
        return true;
    }
    MenuLayer* menuBar() const { return GameSession::lastInTree<MenuLayer>(session.runningScreen()); }

    TemporaryDirectory data;
    GameSession session;
};

TEST_F(OneFrameClickTest, EveryScreenTakesAClickWhosePressAndReleaseCameWithinOneFrame)
{
    ASSERT_TRUE(reached("TopLayer"));
    session.runSeconds(1.0);
    session.closeFullScreenAd();
    click(kTitleGround);
    ASSERT_TRUE(reached("MainLayer")) << session.screenName();
    auto* garden = dynamic_cast<MainLayer*>(session.runningScreen());
    ASSERT_NE(garden, nullptr);
    for (int card = 0; card < 4 && garden->tutorialStep != 0; ++card) {
        session.runSeconds(0.5);
        click(kScreenMiddle);
    }
    ASSERT_EQ(garden->tutorialStep, 0) << "the first play's cards go with quick clicks";

    session.runSeconds(1.0);
    clickNode(garden->spParentsBack.get());
    ASSERT_TRUE(reached("ParentsLayer")) << "the parents' panel: " << session.screenName();
    // The parent selection's menu holds Cancel, then OK.
    const std::vector<GxMenuItem*> choices = GameSession::usableMenuItems(session.runningScreen());
    ASSERT_FALSE(choices.empty());
    clickNode(choices.front());
    ASSERT_TRUE(reached("MainLayer")) << "the parent selection's Cancel: " << session.screenName();

    const struct {
        int button;
        const char* screen;
    } bar[] = {{MenuLayer::kShop, "ShopLayer"}, {MenuLayer::kGacha, "GachaLayer"},
        {MenuLayer::kDictionary, "DictionaryLayer"}, {MenuLayer::kHelp, "HelpLayer"}, {MenuLayer::kMain, "MainLayer"}};
    for (const auto& to : bar) {
        ASSERT_NE(menuBar(), nullptr) << session.screenName();
        clickNode(menuBar()->buttonOf(to.button));
        ASSERT_TRUE(reached(to.screen)) << "the menu bar's button to " << to.screen << ": " << session.screenName();
    }

    // A screen's own buttons: the gacha's run button (a new game has no gold for it) and the OK of
    // its answer, which leads to the shop; a help topic and the back button of its pages.
    clickNode(menuBar()->buttonOf(MenuLayer::kGacha));
    ASSERT_TRUE(reached("GachaLayer"));
    auto* gacha = dynamic_cast<GachaLayer*>(session.runningScreen());
    ASSERT_NE(gacha, nullptr);
    clickNode(gacha->getRunButton());
    DialogLayer* answer = GameSession::lastInTree<DialogLayer>(gacha);
    ASSERT_NE(answer, nullptr) << "the run button's answer";
    session.runSeconds(0.5);
    const std::vector<GxMenuItem*> ok = GameSession::usableMenuItems(answer);
    ASSERT_FALSE(ok.empty());
    clickNode(ok.front());
    ASSERT_TRUE(reached("ShopLayer")) << "the answer's OK: " << session.screenName();
    clickNode(menuBar()->buttonOf(MenuLayer::kHelp));
    ASSERT_TRUE(reached("HelpLayer"));
    const std::vector<GxMenuItem*> topics = GameSession::usableMenuItems(session.runningScreen());
    ASSERT_FALSE(topics.empty());
    clickNode(topics.front());
    ASSERT_TRUE(reached("HelpDetailLayer")) << "a help topic: " << session.screenName();
    const std::vector<GxMenuItem*> back = GameSession::usableMenuItems(session.runningScreen());
    ASSERT_FALSE(back.empty());
    clickNode(back.front());
    EXPECT_TRUE(reached("HelpLayer")) << "the help page's back button: " << session.screenName();
}

}  // namespace
}  // namespace gx::test
