// The desktop's alert as a player meets it: drawn over the game, tapped through the engine's GL
// view on the headless context, swallowing every touch until a button is chosen.
#include "game/platform/views/AlertView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input/GxTouchDispatcher.h"
#include "game/platform/views/NativeOverlay.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/TouchTestSupport.h"
#include "tests/game/platform/views/OverlayTestSupport.h"

namespace native::test {
namespace {

using gx::GxPoint;
using gx::test::Rgba;

// A pixel in the corner the panel never covers.
constexpr int kCornerX = 3;
constexpr int kCornerY = 3;

using AlertViewTest = OverlayTest;

TEST_F(AlertViewTest, TappingAButtonReportsItsIndexAndTakesTheAlertAway)
{
    std::vector<int> chosen;
    testing::internal::CaptureStdout();
    AlertView* alert = AlertView::show("Error", "No connection", {"Cancel", "Retry"},
        [&chosen](int button) { chosen.push_back(button); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: alert: Error: No connection [Cancel | Retry]\n");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(AlertView::topmost(), alert);
    frame();
    const Rgba dimmed = pixelAt(kCornerX, kCornerY);
    EXPECT_LT(dimmed[0], kGameColour.r - 20) << "the game is dimmed under the alert";

    // Side by side: the second button lies right of the first on the same row.
    EXPECT_GT(alert->buttonRect(1).origin.x, alert->buttonRect(0).origin.x);
    EXPECT_EQ(alert->buttonRect(1).origin.y, alert->buttonRect(0).origin.y);
    tapAt(centreOf(alert->buttonRect(1)));
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(AlertView::topmost(), nullptr);
    frame();
    EXPECT_EQ(pixelAt(kCornerX, kCornerY), (Rgba{kGameColour.r, kGameColour.g, kGameColour.b, 255}));
}

TEST_F(AlertViewTest, TheAlertSwallowsEveryTouchAndSurvivesASceneChange)
{
    std::vector<std::string> log;
    gx::test::TouchReceiver* game = gx::test::TouchReceiver::create("game", &log);
    m_director->getTouchDispatcher()->addTargetedDelegate(game, -500, true);
    int chosen = -1;
    testing::internal::CaptureStdout();
    AlertView* alert = AlertView::show("", "Three ways", {"A", "B", "C"}, [&chosen](int button) { chosen = button; });
    testing::internal::GetCapturedStdout();
    ASSERT_NE(alert, nullptr);
    // Stacked: each button has a row of its own, the first on top.
    EXPECT_GT(alert->buttonRect(0).origin.y, alert->buttonRect(1).origin.y);
    EXPECT_GT(alert->buttonRect(1).origin.y, alert->buttonRect(2).origin.y);

    tapAt(GxPoint(kCornerX, kCornerY));
    EXPECT_TRUE(log.empty()) << "a tap outside the panel reaches nothing under the alert";
    EXPECT_EQ(chosen, -1);

    m_director->replaceScene(gx::GxScene::create());
    frame();
    EXPECT_TRUE(NativeOverlay::contains(alert));
    tapAt(centreOf(alert->buttonRect(2)));
    EXPECT_EQ(chosen, 2);
    tapAt(GxPoint(kCornerX, kCornerY));
    EXPECT_FALSE(log.empty()) << "with the alert gone the game gets its touches again";
}

TEST_F(AlertViewTest, AHandlerMayShowTheNextAlertAndBadButtonListsAreRefused)
{
    testing::internal::CaptureStdout();
    AlertView* second = nullptr;
    AlertView* first = AlertView::show("One", "", {"OK"}, [&second](int) { second = AlertView::show("Two", "", {"OK"}); });
    ASSERT_NE(first, nullptr);
    first->choose(0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AlertView::topmost(), second);
    EXPECT_EQ(second->title(), "Two");
    second->choose(5);
    EXPECT_EQ(AlertView::topmost(), second) << "an index out of range chooses nothing";

    EXPECT_EQ(AlertView::show("None", "", {}), nullptr);
    EXPECT_EQ(AlertView::show("Four", "", {"1", "2", "3", "4"}), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gx::test::countLogLines(output), 6) << output;
}

using AlertViewWithoutAViewTest = gx::test::PoolTest;

TEST_F(AlertViewWithoutAViewTest, WithNothingToDrawOnTheAlertIsOnlyLogged)
{
    testing::internal::CaptureStdout();
    bool called = false;
    EXPECT_EQ(AlertView::show("Title", "Text", {"OK"}, [&called](int) { called = true; }), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: alert: Title: Text [OK]\n");
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace native::test
