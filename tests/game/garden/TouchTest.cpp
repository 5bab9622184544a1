#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input/GxTouch.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

constexpr float kWindowHeight = 480.0f;

class TouchTest : public GardenTest {
protected:
    // Two children side by side, and a finger that goes down on the first and across to the second.
    void swipeAcross(MainLayer* garden)
    {
        first = placeChild(garden, 0, 1, {100.0f, 200.0f});
        second = placeChild(garden, 1, 2, {160.0f, 200.0f});
        fingerDown({100.0f, 205.0f});
        runFrames(2);
        fingerMove({160.0f, 205.0f});
        runFrames(2);
        ASSERT_TRUE(first->selected);
        ASSERT_TRUE(second->selected);
        ASSERT_TRUE(garden->parentsHidden);
    }
    // Vertical moves of the finger from where it is, reported between two frames.
    void moveBy(std::vector<float> rises)
    {
        for (const float rise : rises) {
            finger.y += rise;
            fingerMove(finger);
        }
    }

    Pomvi* first = nullptr;
    Pomvi* second = nullptr;
    GxPoint finger{160.0f, 205.0f};
};

TEST_F(TouchTest, ASwipeShipsItsChildrenWhenTheMeanOfItsLastMovesReachesTheFlickBorder)
{
    const struct {
        std::vector<float> rises;
        bool ships;
    } cases[] = {
        // The border is 5; the move across the children rose 0: (0 + 10 + 5 + 5) / 4 is exactly 5.
        {{10.0f, 5.0f, 5.0f}, true},
        {{10.0f, 5.0f, 4.0f}, false},
        // A long slow swipe ended by a short fast flick: only the last ten moves count.
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 6, 8, 8, 9, 9, 9, 9, 9, 9}, true},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 6, 8}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rises.size());
        MainLayer* garden = quietGarden();
        swipeAcross(garden);
        finger = {160.0f, 205.0f};
        moveBy(c.rises);
        fingerUp(finger);
        runFrames(1);
        EXPECT_EQ(garden->inputLocked, c.ships);
        EXPECT_EQ(garden->flickShipCount, c.ships ? 2 : 0);
        if (!c.ships) {
            runSeconds(0.6);
            EXPECT_FALSE(garden->touchHeld) << "settled once the lag has run out";
            EXPECT_FALSE(first->selected);
            EXPECT_FALSE(second->selected);
        }
    }
}

TEST_F(TouchTest, AFingerPutDownAgainWithinTheLagGoesOnWithTheSameSwipe)
{
    MainLayer* garden = quietGarden();
    swipeAcross(garden);
    // Lifted without a flick, down again a moment later on a third child, then flicked.
    fingerUp({160.0f, 205.0f});
    runSeconds(0.2);
    EXPECT_TRUE(garden->touchHeld);
    EXPECT_TRUE(first->selected);
    Pomvi* third = placeChild(garden, 2, 3, {220.0f, 200.0f});
    fingerDown({220.0f, 205.0f});
    runFrames(2);
    EXPECT_TRUE(third->selected);
    finger = {220.0f, 205.0f};
    moveBy({20.0f, 20.0f});
    fingerUp(finger);
    runFrames(1);
    EXPECT_TRUE(garden->inputLocked);
    EXPECT_EQ(garden->flickShipCount, 3);
}

TEST_F(TouchTest, TheWaitingFoodFollowsTheFingerInsideTheGardenAndKeepsOutOfTheFoodButton)
{
    prepareDatabase();
    ASSERT_TRUE(run("update common set gohan = 0, gohan_state = 1"));
    MainLayer* garden = quietGarden();
    ASSERT_EQ(garden->gohanState, 1);
    ASSERT_TRUE(garden->spFood->isVisible());
    // The food (30 x 30) waits at (200, 150); the finger takes it 5 points right of its centre.
    fingerDown({205.0f, 150.0f});
    runFrames(1);
    EXPECT_TRUE(garden->foodGrabbed);
    const struct {
        GxPoint finger;
        GxPoint food;
    } cases[] = {
        {{105.0f, 250.0f}, {100.0f, 250.0f}},
        {{5.0f, 250.0f}, {15.0f, 250.0f}},
        {{325.0f, 250.0f}, {305.0f, 250.0f}},
        {{105.0f, 20.0f}, {100.0f, 95.0f}},
        {{105.0f, 470.0f}, {100.0f, 470.0f}},
        // The food button's box: from its position (0, 60) as far as its size (60 x 60).
        {{80.0f, 120.0f}, {75.0f, 120.0f}},
        {{50.0f, 120.0f}, {75.0f, 120.0f}},
    };
    for (const auto& c : cases) {
        fingerMove(c.finger);
        const GxPoint& food = garden->spFood->getPosition();
        EXPECT_NEAR(food.x, c.food.x, 0.01f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(food.y, c.food.y, 0.01f) << c.finger.x << "," << c.finger.y;
    }
}

TEST_F(TouchTest, AFoodLiftedHighOrFlickedUpIsServedAndTheParentsEatIt)
{
    const struct {
        float liftedTo;
        std::vector<float> rises;
        // The save refuses the serving's write.
        bool refused;
        bool served;
    } cases[] = {
        {kWindowHeight - 150.0f, {}, false, true},
        {kWindowHeight - 151.0f, {}, false, false},
        // (7 x 2 + 3 x 20) / 10 is above the border; (8 x 2 + 2 x 3) / 10 below it.
        {200.0f, {20.0f, 20.0f, 20.0f}, false, true},
        {200.0f, {3.0f, 3.0f}, false, false},
        // A meal the save does not hold would end at its first gauge read, and the waiting food
        // with it: the food waits where it was let go.
        {kWindowHeight - 150.0f, {}, true, false},
    };
    // The audio engine names a missing sound file once.
    std::string sounds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.liftedTo);
        leaveGardens();
        prepareDatabase();
        ASSERT_TRUE(run("update common set gohan = 0, gohan_state = 1, gohan_begin_time = '', gohan_end_time = ''"));
        MainLayer* garden = quietGarden();
        Pomvi* child = placeChild(garden, 0, 1, {100.0f, 200.0f});
        child->tired = true;
        fingerDown({200.0f, 150.0f});
        runFrames(1);
        ASSERT_TRUE(garden->foodGrabbed);
        // Lifted slowly, two points a move, so only the last moves can make a flick.
        finger = {200.0f, 150.0f};
        while (finger.y + 2.0f <= c.liftedTo) {
            moveBy({2.0f});
        }
        if (finger.y < c.liftedTo) {
            moveBy({c.liftedTo - finger.y});
        }
        moveBy(c.rises);
        if (c.refused) {
            ASSERT_TRUE(run("create trigger refuse before update on common begin select raise(abort, 'no'); end;"));
        }
        testing::internal::CaptureStdout();
        fingerUp(finger);
        runFrames(1);
        EXPECT_FALSE(garden->foodGrabbed);
        EXPECT_EQ(garden->gohanState, c.served ? 2 : 1);
        if (!c.served) {
            runSeconds(0.2);
            sounds += testing::internal::GetCapturedStdout();
            ASSERT_TRUE(!c.refused || run("drop trigger refuse"));
            EXPECT_EQ(queryInt("select gohan_state from common"), 1);
            EXPECT_EQ(garden->gohanState, 1);
            EXPECT_TRUE(garden->spFood->isVisible());
            EXPECT_NE(garden->spFood->getParent(), garden->layerGohan.get());
            EXPECT_TRUE(child->tired) << "no meal rests the children";
            continue;
        }
        EXPECT_EQ(queryInt("select gohan_state from common"), 2);
        EXPECT_NEAR(queryDouble("select julianday(gohan_begin_time) from common"), dayAt(0.0), 1e-8);
        EXPECT_NEAR(queryDouble("select julianday(gohan_end_time) from common"), dayAt(1800.0), 1e-8);
        EXPECT_FALSE(child->tired) << "the meal rests the children";
        EXPECT_NEAR(garden->slots[0].tired_time, dayAt(1800.0 + 600.0), 1e-8);
        EXPECT_TRUE(garden->spGauge->isVisible());
        runSeconds(0.2);
        sounds += testing::internal::GetCapturedStdout();
        EXPECT_EQ(garden->spFood->getParent(), garden->layerGohan.get());
        EXPECT_TRUE(garden->spFood->getPosition().equals(GxPoint(0.0f, 0.0f)));
        EXPECT_EQ(garden->parentsPose, 4);
        EXPECT_EQ(garden->leftParent->getMotion(), Pomvi::kMotionEating);
    }
    EXPECT_NE(sounds.find("eatfood.wav"), std::string::npos) << sounds;
}

TEST_F(TouchTest, TheFoodGaugeShrinksAsTheMealIsEatenAndTheFoodGoesWhenItHasRunOut)
{
    prepareDatabase();
    ASSERT_TRUE(runAt("update common set gohan = 0, gohan_state = 2, gohan_begin_time = datetime(?), "
                      "gohan_end_time = datetime(?)",
        {-900.0, 900.0}));
    MainLayer* garden = quietGarden();
    ASSERT_EQ(garden->gohanState, 2);
    EXPECT_EQ(garden->parentsPose, 4);
    const struct {
        double now;
        float width;
    } cases[] = {{0.0, 50.0f}, {450.0, 25.0f}, {-900.0, 100.0f}, {-1800.0, 150.0f}};
    for (const auto& c : cases) {
        setClock(c.now);
        runFrames(1);
        EXPECT_TRUE(garden->spGauge->isVisible());
        EXPECT_NEAR(garden->spGaugeBar->getTextureRect().size.width, c.width, 0.01f) << c.now;
    }
    setClock(900.0);
    runFrames(1);
    EXPECT_FALSE(garden->spGauge->isVisible());
    EXPECT_FALSE(garden->spFood->isVisible());
    EXPECT_EQ(garden->gohanState, 0);
    EXPECT_EQ(garden->gohan, -1);
    EXPECT_EQ(queryInt("select gohan from common"), -1);
    EXPECT_EQ(queryInt("select gohan_end_time is null from common"), 1);
    EXPECT_EQ(garden->parentsPose, 1) << "back to their love";
}

TEST_F(TouchTest, ATapOnTheParentsPanelAndTheFoodButtonLeaveTheGardenOnce)
{
    installSceneDescription("Parents", R"({"root": {"class": "GxLayer"}})");
    installSceneDescription("Gohan", R"({"root": {"class": "GxLayer"}})");
    const struct {
        GxPoint tap;
        bool leaves;
    } cases[] = {{{160.0f, 470.0f}, true}, {{160.0f, 300.0f}, false}, {{20.0f, 70.0f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap.y);
        MainLayer* garden = quietGarden();
        garden->slots[0].dirty = true;
        testing::internal::CaptureStdout();
        for (int tap = 0; tap < 2; ++tap) {
            fingerDown(c.tap);
            runFrames(1);
            fingerUp(c.tap);
            runFrames(1);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(garden->leavingScene, c.leaves);
        EXPECT_EQ(log.find("a scene change is under way"), std::string::npos) << "asked once\n" << log;
        // The next screen is on its way in: a transition runs in the garden's place.
        EXPECT_EQ(m_director->getRunningScene() != garden->getParent(), c.leaves);
        // A garden that leaves has saved everything first; one that stays wrote it once the finger
        // let go.
        EXPECT_FALSE(garden->slots[0].dirty);
    }
}

TEST_F(TouchTest, ATapOnTheParentsPanelLeavesTheGardenWhateverItsLength)
{
    installSceneDescription("Parents", R"({"root": {"class": "GxLayer"}})");
    const struct {
        const char* tap;
        int framesHeld;
    } cases[] = {
        // A touchpad's tap or a scripted click: press and release before the next frame.
        {"within one frame", 0},
        {"over one frame", 1},
        {"a 120 ms click", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        MainLayer* garden = quietGarden();
        fingerDown({160.0f, 470.0f});
        runFrames(c.framesHeld);
        fingerUp({160.0f, 470.0f});
        runFrames(2);
        EXPECT_TRUE(garden->leavingScene);
        EXPECT_FALSE(garden->touchDown);
        EXPECT_FALSE(garden->touchHeld);
    }
}

TEST_F(TouchTest, ThePanelsTapAreaIsItsRectangleInItsTextureReadAgainstTheWindowFromTheTop)
{
    installSceneDescription("Parents", R"({"root": {"class": "GxLayer"}})");
    // The panel shows the rows 200 to 300 of its picture: taps count there, measured from the
    // window's top, wherever the panel is drawn.
    writePicture("tall-panel.png", 320, 400);
    const struct {
        GxPoint tap;
        bool leaves;
    } cases[] = {{{160.0f, 470.0f}, false}, {{160.0f, 230.0f}, true}, {{10.0f, 280.0f}, true},
        {{10.0f, 179.0f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap.y);
        MainLayer* garden = quietGarden();
        garden->spParentsBack->setTexture(GxTextureCache::getInstance()->loadTexture("tall-panel.png"));
        garden->spParentsBack->setTextureRect(GxRect(0.0f, 200.0f, 320.0f, 100.0f));
        fingerDown(c.tap);
        runFrames(1);
        fingerUp(c.tap);
        runFrames(1);
        EXPECT_EQ(garden->leavingScene, c.leaves);
    }
}

TEST_F(TouchTest, TheFirstPlaysTwoCardsAreSteppedThroughByTapsOnceTheyHaveGrownIn)
{
    prepareDatabase();
    ASSERT_TRUE(run("update children set pomvi = -1"));
    MainLayer* garden = makeGarden();
    ASSERT_EQ(garden->tutorialStep, 1);
    GxSprite* card = garden->tutorialSprite.get();
    ASSERT_NE(card, nullptr);
    // A tap while the card still grows does nothing.
    fingerDown({160.0f, 240.0f});
    fingerUp({160.0f, 240.0f});
    runFrames(1);
    EXPECT_EQ(garden->tutorialStep, 1);
    runSeconds(0.1);
    EXPECT_FALSE(garden->touchDown) << "tutorial taps are not gestures";
    testing::internal::CaptureStdout();
    fingerDown({160.0f, 240.0f});
    fingerUp({160.0f, 240.0f});
    // The frame that delivers the release.
    runFrames(1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(garden->tutorialStep, 2);
    EXPECT_EQ(queryInt("select tutorial from common"), 1);
    EXPECT_EQ(static_cast<int>(card->getTexture()->getContentSize().width), 210) << "the second card";
    EXPECT_FLOAT_EQ(card->getScale(), 0.1f);
    runSeconds(0.1);
    fingerDown({160.0f, 240.0f});
    fingerUp({160.0f, 240.0f});
    runFrames(1);
    EXPECT_EQ(garden->tutorialStep, 0);
    EXPECT_FALSE(garden->tutorialSprite);
    EXPECT_DOUBLE_EQ(garden->idleTime, 16.0);
}

TEST_F(TouchTest, WithoutATouchTheHintGrowsInAfterFifteenSecondsAndGoesFifteenSecondsLater)
{
    MainLayer* garden = quietGarden();
    EXPECT_FALSE(garden->tutorialSprite);
    runSecondsUnseen(14.9);
    EXPECT_FALSE(garden->tutorialSprite);
    runSecondsUnseen(0.2);
    ASSERT_TRUE(garden->tutorialSprite);
    runSecondsUnseen(15.0);
    EXPECT_FALSE(garden->tutorialSprite);
    runSecondsUnseen(30.0);
    EXPECT_FALSE(garden->tutorialSprite) << "it comes only once";

    // A tap takes a hint away, and it does not come back.
    MainLayer* tapped = quietGarden();
    runSecondsUnseen(15.3);
    ASSERT_TRUE(tapped->tutorialSprite);
    fingerDown({160.0f, 240.0f});
    fingerUp({160.0f, 240.0f});
    runFrames(1);
    EXPECT_FALSE(tapped->tutorialSprite);
    runSecondsUnseen(40.0);
    EXPECT_FALSE(tapped->tutorialSprite);
}

TEST_F(TouchTest, ATouchHeldWhenTheGameLeftEndsOnceWhenItComesBack)
{
    MainLayer* garden = quietGarden();
    Pomvi* child = placeChild(garden, 0, 1, {100.0f, 200.0f});
    fingerDown({100.0f, 205.0f});
    runFrames(2);
    ASSERT_TRUE(child->selected);
    garden->inputLocked = true;
    garden->didEnterBackground();
    garden->willEnterForeground();
    EXPECT_FALSE(garden->touchDown);
    EXPECT_FALSE(garden->inputLocked);
    EXPECT_NEAR(garden->touchPoint.x, 100.0f, 0.01f);
    EXPECT_NEAR(garden->touchPoint.y, 205.0f, 0.01f);
    runSeconds(0.6);
    EXPECT_FALSE(garden->touchHeld);
    EXPECT_FALSE(child->selected);
}

}  // namespace
}  // namespace gx::test
