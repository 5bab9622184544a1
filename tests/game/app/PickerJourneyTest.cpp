// A player's way through the food picker and the parent selection over the game's own start-up,
// master data, scene files and pictures, on the headless surface of the tall phone under the fixed
// clock, every touch through the GL view: from the garden's food button to the picker, a food held
// is placed (the count goes down) and the garden shows it; carried up to the parents it is served
// and its gauge runs down with the clock; then the parent selection, a new pair chosen on both
// sides and stored with OK, and the garden shows that pair.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/view/GxEGLView.h"
#include "game/app/AppDelegate.h"
#include "game/core/services/Common.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/SqlStatement.h"
#include "game/garden/MainLayer.h"
#include "game/screens/gohan/GohanLayer.h"
#include "game/screens/parents/ParentsLayer.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/game/app/LaunchTestSupport.h"
#include "tests/support/SqlTestClock.h"

namespace gx::test {
namespace {

// The tall phone: 320 x 568 points drawn at scale 2.
constexpr float kHeight = 568.0f;
constexpr float kScale = 2.0f;

class PickerJourneyTest : public LaunchTest {
protected:
    static MainLayer* garden() { return dynamic_cast<MainLayer*>(runningScreenNode()); }
    static bool inGarden() { return garden() != nullptr; }
    static void touch(void (GxEGLViewProtocol::*phase)(int, const intptr_t*, const float*, const float*), GxPoint point)
    {
        intptr_t finger = 1;
        float frameX = point.x * kScale;
        float frameY = (kHeight - point.y) * kScale;
        (GxEGLView::getInstance()->*phase)(1, &finger, &frameX, &frameY);
    }
    // A finger down and up at a point of the design area (origin at the bottom left).
    static void tap(float x, float y)
    {
        const intptr_t finger = 1;
        float frameX = x * kScale;
        float frameY = (kHeight - y) * kScale;
        GxEGLView::getInstance()->beginTouches(1, &finger, &frameX, &frameY);
        GxEGLView::getInstance()->endTouches(1, &finger, &frameX, &frameY);
    }
};

TEST_F(PickerJourneyTest, AFoodIsPlacedAndServedAndANewPairChosenFromTheGarden)
{
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    runFrames(2);
    // Two clovers held; the first-play cards already seen.
    for (const char* sql : {"insert into gohan(key,qty) values(0,2)", "update common set tutorial = 1"}) {
        SqlStatement statement(sql);
        ASSERT_TRUE(statement.execute()) << sql;
    }
    ASSERT_TRUE(Common::getInstance()->changeScene("Main", 0, kTransitionCrossFade));
    runFrames(40);
    ASSERT_TRUE(inGarden());
    EXPECT_EQ(garden()->gohanState, 0);

    // The food button, then the first row at the top of the long list and the pick-up button.
    MainLayer* before = garden();
    before->tappedFood(nullptr);
    runFrames(40);
    auto* picker = dynamic_cast<GohanLayer*>(runningScreenNode());
    ASSERT_NE(picker, nullptr);
    tap(160.0f, kHeight - 54.0f - 21.0f);
    runFrames(20);
    EXPECT_EQ(picker->selection(), 0);
    tap(160.0f, 38.0f);
    runFrames(40);
    ASSERT_TRUE(inGarden());
    EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), 10);
    EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 1);
    MainLayer* home = garden();
    EXPECT_EQ(home->gohanState, 1);
    EXPECT_EQ(home->gohan, 0);
    ASSERT_TRUE(home->spFood && home->spFood->isVisible());

    // Carried up to the parents, the food is served; its gauge runs with the clock.
    const GxPoint food = home->spFood->getParent()->localToWorld(home->spFood->getPosition());
    touch(&GxEGLViewProtocol::beginTouches, food);
    runFrames(2);
    touch(&GxEGLViewProtocol::moveTouches, GxPoint(food.x, kHeight - 100.0f));
    runFrames(2);
    touch(&GxEGLViewProtocol::endTouches, GxPoint(food.x, kHeight - 100.0f));
    runFrames(30);
    EXPECT_EQ(home->gohanState, 2);
    EXPECT_EQ(queryInt("select gohan_state from common"), 2);
    const float full = home->spGaugeBar->getTextureRect().size.width;
    SqlTestClock::setJulianDay(kLaunchDay + 5.0 / (24.0 * 60.0));
    runFrames(70);
    EXPECT_LT(home->spGaugeBar->getTextureRect().size.width, full);

    // The parent selection, opened as the garden's parents' panel opens it.
    ASSERT_TRUE(Common::getInstance()->changeScene("Parents", 0, kTransitionCrossFade));
    runFrames(60);
    auto* parents = dynamic_cast<ParentsLayer*>(runningScreenNode());
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(parents->leftKind(), 0);
    EXPECT_EQ(parents->rightKind(), 3);
    // Column 0 holds kinds 0 to 3, the first at the top: 80-point rows from 18 above the list's
    // bottom edge at 56; each tapped high in its row.
    const auto kindY = [](int kind) { return 56.0f + 18.0f + 80.0f * static_cast<float>(4 - kind) - 14.0f; };
    tap(40.0f, kindY(2));
    runFrames(5);
    EXPECT_EQ(parents->leftKind(), 2);
    tap(180.0f, 30.0f);  // the right half of the bottom strip, between Cancel and OK
    runFrames(60);
    EXPECT_FALSE(parents->isChoosingLeft());
    tap(40.0f, kindY(1));
    runFrames(5);
    EXPECT_EQ(parents->rightKind(), 1);
    tap(250.0f, 26.0f);  // OK
    runFrames(40);
    ASSERT_TRUE(inGarden());
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 201);
    ASSERT_TRUE(garden()->leftParent && garden()->rightParent);
    EXPECT_EQ(garden()->leftParent->getKind(), 2);
    EXPECT_EQ(garden()->rightParent->getKind(), 1);
}

}  // namespace
}  // namespace gx::test
