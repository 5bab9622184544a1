// The desktop's alert as a player meets it: drawn over the game, tapped through the engine's GL
// view on the headless context, swallowing every touch until a button is chosen.
#include "game/platform/views/AlertView.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Alerts shown in a row, each with the message it is shown with; every one's handler records its
// title when its OK is tapped and may show follow-ups. The first and last messages are short and
// the middle one long, so each card has its button somewhere else than its neighbour's.
class AlertLineTest : public AlertViewTest {
protected:
    struct Shown {
        std::string title;
        std::string message;
        // Titles of the alerts its handler shows, in that order.
        std::vector<std::string> followUps;
    };

    AlertView* showRecorded(const Shown& shown)
    {
        const std::vector<std::string> followUps = shown.followUps;
        return AlertView::show(shown.title, shown.message, {"OK"}, [this, title = shown.title, followUps](int) {
            answered.push_back(title);
            for (const std::string& followUp : followUps) {
                showRecorded({followUp, "Then this.", {}});
            }
        });
    }

    // The title of the alert on the screen after a check that it alone is drawn and hit-able:
    // the waiting ones are hidden, and a tap where a waiting alert's button lies (off the card on
    // the screen) reaches nothing.
    std::string checkOnlyTopmostAnswers(const std::vector<AlertView*>& waiting)
    {
        AlertView* top = AlertView::topmost();
        if (top == nullptr) {
            return "";
        }
        EXPECT_TRUE(top->isVisible()) << top->title();
        const size_t answeredBefore = answered.size();
        for (AlertView* alert : waiting) {
            EXPECT_FALSE(alert->isVisible()) << alert->title() << " waits unseen under " << top->title();
            const GxPoint button = centreOf(alert->buttonRect(0));
            if (!top->panelRect().containsPoint(button)) {
                frame();
                EXPECT_LT(pixelAt(static_cast<int>(button.x), static_cast<int>(button.y))[0], 200)
                    << "only the dimmed game shows where " << alert->title() << "'s OK will be";
                tapAt(button);
                ++tapsOffTheCard;
            }
            alert->choose(0);
        }
        EXPECT_EQ(answered.size(), answeredBefore) << "nothing but " << top->title() << " can be answered";
        EXPECT_EQ(AlertView::topmost(), top);
        return top->title();
    }

    // Taps the OK of each alert on the screen in turn (a few more turns than any case has
    // alerts, should one never leave); the titles seen, in order. An answered alert is gone, so
    // only the titles it was shown with tell which those are.
    std::vector<std::string> tapThrough(const std::vector<Shown>& titles, const std::vector<AlertView*>& shown)
    {
        constexpr size_t kMostTurns = 8;
        std::vector<std::string> seen;
        for (size_t turn = 0; turn < kMostTurns && AlertView::topmost() != nullptr; ++turn) {
            AlertView* top = AlertView::topmost();
            std::vector<AlertView*> waiting;
            for (size_t i = 0; i < shown.size(); ++i) {
                const bool answeredAlready =
                    std::find(answered.begin(), answered.end(), titles[i].title) != answered.end();
                if (!answeredAlready && shown[i] != top) {
                    waiting.push_back(shown[i]);
                }
            }
            seen.push_back(checkOnlyTopmostAnswers(waiting));
            tapAt(centreOf(top->buttonRect(0)));
        }
        return seen;
    }

    std::vector<std::string> answered;
    int tapsOffTheCard = 0;
};

TEST_F(AlertLineTest, AlertsShownInARowAppearOneAtATimeInTheOrderShownEachOkBringingTheNext)
{
    const std::string longMessage =
        "Part of your saved game was damaged. Everything that could still be read has been carried into a "
        "new save, and the old file is kept untouched beside it. The creatures that were in the garden could "
        "not be carried; new ones will be born.";
    const struct {
        const char* what;
        std::vector<Shown> shown;
        std::vector<std::string> order;
    } cases[] = {
        {"two", {{"Cause", longMessage, {}}, {"Consequence", "Gold begins again.", {}}}, {"Cause", "Consequence"}},
        {"three", {{"One", "Short.", {}}, {"Two", longMessage, {}}, {"Three", "Short.", {}}},
            {"One", "Two", "Three"}},
        {"a handler's alerts come before those already waiting",
            {{"Asked", "Short.", {"Answer", "Answer again"}}, {"Waiting", longMessage, {}}},
            {"Asked", "Answer", "Answer again", "Waiting"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answered.clear();
        testing::internal::CaptureStdout();
        std::vector<AlertView*> shown;
        for (const Shown& alert : c.shown) {
            shown.push_back(showRecorded(alert));
            ASSERT_NE(shown.back(), nullptr);
        }
        std::string expectedLog;
        for (const Shown& alert : c.shown) {
            expectedLog += "gx: alert: " + alert.title + ": " + alert.message + " [OK]\n";
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expectedLog) << "each logged when shown, in order";
        EXPECT_EQ(AlertView::topmost(), shown.front()) << "the first stays on the screen";

        testing::internal::CaptureStdout();
        EXPECT_EQ(tapThrough(c.shown, shown), c.order);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(answered, c.order) << "each OK answered its own alert";
        frame();
        EXPECT_EQ(pixelAt(kCornerX, kCornerY), (Rgba{kGameColour.r, kGameColour.g, kGameColour.b, 255}))
            << "the game again, undimmed";
    }
    EXPECT_GT(tapsOffTheCard, 0) << "a short card over a taller one leaves the taller one's button off the card";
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
