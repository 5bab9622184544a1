/*
 * Drives the parents' panel and the ageing of children through a real garden, by setting its
 * fields or moving the clock and then running frames. Children are placed with a tiredness date
 * and a dropping date in seconds from the start of the test's clock, and a frame has to run before
 * a passed date shows in motion, slot and saved row. The parents' side is read back from pose,
 * motions, heart texture and effects. The two meet where droppings take the love away, and where a
 * swipe that hides the parents holds the ageing back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/textures/GxTexture2D.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

// The placeChild declared here hides the base class's versions by name, so tests in this class
// give a slot and no point; the base one must be called with its qualifier.
class ParentsTest : public GardenTest {
protected:
    // A child of the kind in the slot, a little right of the previous slot's, born, with its dates.
    static Pomvi* placeChild(MainLayer* garden, size_t slot, int kind, double tiredAfter, double unkoAfter, int state = 1)
    {
        // Slots lie 30 apart on one line: slot 0 at x 100, slot 1 at 130, slot 2 at 160, all at y
        // 200.
        return GardenTest::placeChild(garden, slot, kind, GxPoint(100.0f + static_cast<float>(slot) * 30.0f, 200.0f),
            tiredAfter, unkoAfter, state);
    }
    static std::string heart(MainLayer* garden)
    {
        // The texture's width stands in for the picture's identity, so the heart pictures must
        // keep distinct widths: level 2 reads as "12", level 0 as "10".
        const GxSize size = garden->spHeart->getTexture()->getContentSize();
        return std::to_string(static_cast<int>(size.width));
    }
};

TEST_F(ParentsTest, TheParentsShowTheirLoveOrTheirMealInHeartPosePlaceAndEffects)
{
    MainLayer* garden = quietGarden();
    const struct {
        int love;
        int gohanState;
        std::string heartSide;
        int pose;
        int leftMotion;
        int rightMotion;
        GxPoint left;
        GxPoint right;
        bool centre;
        bool sides;
    } cases[] = {
        {2, 0, "12", 2, 3, 3, {110, 422}, {210, 422}, true, true},
        {3, 2, "13", 4, 6, 6, {110, 410}, {210, 410}, true, false},
        {3, 0, "13", 3, 4, 5, {120, 423}, {200, 423}, true, true},
        {0, 0, "10", 0, 1, 1, {90, 420}, {230, 420}, false, false},
        // A level outside 0 to 3 keeps the pose; its places read past the arrays' ends.
        {5, 0, "none", 0, 1, 1, {0, 0}, {0, 0}, false, false},
    };
    // All rows run on one garden, so their order matters: the row for love 0 must find the effects
    // of the row before it gone, and the last row's pose 0 is the one love 0 left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.love);
        garden->loveLevel = c.love;
        garden->gohanState = c.gohanState;
        garden->setUpParents();
        // A texture at most 2 wide counts as no heart, which is how the row for level 5 comes to
        // expect "none".
        const bool heartShown = garden->spHeart->getTexture()->getContentSize().width > 2.0f;
        EXPECT_EQ(heartShown ? heart(garden) : "none", c.heartSide);
        EXPECT_EQ(garden->parentsPose, c.pose);
        EXPECT_EQ(garden->leftParent->getMotion(), c.leftMotion);
        EXPECT_EQ(garden->rightParent->getMotion(), c.rightMotion);
        EXPECT_TRUE(garden->leftParent->getDisplayNode()->getPosition().equals(c.left));
        EXPECT_TRUE(garden->rightParent->getDisplayNode()->getPosition().equals(c.right));
        EXPECT_EQ(static_cast<bool>(garden->loveEffect), c.centre);
        EXPECT_EQ(static_cast<bool>(garden->loveSideEffectLeft), c.sides);
        EXPECT_EQ(static_cast<bool>(garden->loveSideEffectRight), c.sides);
        if (c.centre) {
            EXPECT_EQ(garden->loveEffect->getParent(), garden->spParentsBack.get());
            EXPECT_TRUE(garden->loveEffect->getPosition().equals(GxPoint(160.0f, 50.0f)));
        }
        if (c.sides) {
            EXPECT_TRUE(garden->loveSideEffectLeft->getPosition().equals(GxPoint(30.0f, 40.0f)));
            EXPECT_TRUE(garden->loveSideEffectRight->getPosition().equals(GxPoint(290.0f, 40.0f)));
        }
        // Three effect players at most hang on the panel: the old ones went.
        EXPECT_LE(garden->spParentsBack->getChildrenCount(), 3u);
    }
}

TEST_F(ParentsTest, ChildrenTireAndTurnIntoDroppingsAsTheClockPassesTheirDates)
{
    MainLayer* garden = quietGarden();
    Pomvi* child = placeChild(garden, 0, 1, 600.0, 1800.0);
    // Starts in state 2 with its date already passed, so it was tired before the garden's first
    // frame, unlike the others, which start in state 1.
    Pomvi* tiredBefore = placeChild(garden, 1, 2, -600.0, 1800.0, 2);
    Pomvi* withoutDate = placeChild(garden, 2, 2, -1.0, 1800.0);
    runFrames(2);
    EXPECT_FALSE(child->tired);
    EXPECT_TRUE(tiredBefore->tired);
    EXPECT_NE(tiredBefore->getMotion(), Pomvi::kMotionTired) << "tired before: the flag only";
    EXPECT_TRUE(withoutDate->tired) << "no tiredness date counts as passed";
    EXPECT_EQ(withoutDate->getMotion(), Pomvi::kMotionTired);
    EXPECT_EQ(garden->slots[2].born_state, 2);
    // No saveChildren is called here, so the row can only hold 2 if the frame that tired the child
    // wrote it.
    EXPECT_EQ(queryInt("select born_state from children where key = 2"), 2) << "written as it tired";

    // One second past the first child's tiredness date of 600, and well short of its dropping date
    // of 1800.
    setClock(601.0);
    runFrames(1);
    EXPECT_TRUE(child->tired);
    EXPECT_EQ(child->getMotion(), Pomvi::kMotionTired);
    EXPECT_EQ(garden->slots[0].born_state, 2);

    // Becoming a dropping near the floor moves it out of the corner.
    child->getDisplayNode()->setPosition(GxPoint(20.0f, 85.0f));
    runFrames(1);
    setClock(1801.0);
    runFrames(1);
    EXPECT_EQ(child->getMotion(), Pomvi::kMotionUnko);
    EXPECT_EQ(garden->slots[0].born_state, 3);
    // Only x is pushed, from 20 to 64; y stays at 85.
    EXPECT_TRUE(child->getDisplayNode()->getPosition().equals(GxPoint(64.0f, 85.0f)));
    EXPECT_EQ(queryInt("select born_state from children where key = 0"), 3);
    EXPECT_EQ(queryInt("select x from children where key = 0"), 64) << "written where it lies, out of the corner";
    EXPECT_EQ(queryInt("select y from children where key = 0"), 85);
}

TEST_F(ParentsTest, AGardenFullOfDroppingsLosesTheParentsLoveAndGetsItBackWhenOneGoes)
{
    MainLayer* garden = quietGarden();
    // Every entry of the love table is 2, so the level that comes back does not depend on which
    // entry is looked up. Births 360000 seconds off keep the freed slot from filling again during
    // the test.
    useMasterData(R"({"config": {"POMVI_CHILDREN_MAX": 6}, "love": [[2, 2, 2, 2], [2, 2, 2, 2], [2, 2, 2, 2], [2, 2, 2, 2]],
        "pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
            {"time": 360000, "count": 1}, {"time": 360000, "count": 1}]})");
    garden->loveLevel = 2;
    garden->setUpParents();
    for (size_t i = 0; i < garden->slots.size(); ++i) {
        // Both dates are past, so a single frame turns each child into a dropping and fills the
        // garden.
        placeChild(garden, i, 1, -600.0, -60.0);
    }
    runFrames(1);
    EXPECT_EQ(garden->loveLevel, 0);
    EXPECT_EQ(garden->parentsPose, 0);
    EXPECT_EQ(heart(garden), "10");
    EXPECT_EQ(garden->leftParent->getMotion(), Pomvi::kMotionLove0);

    // The child is taken out while its slot still points to it; clearing the slot first could
    // leave nothing to call this on. Five droppings then remain, which is no longer a full garden.
    garden->children[3]->removeFromGarden();
    garden->clearChildSlot(3);
    runFrames(1);
    EXPECT_EQ(garden->loveLevel, 2);
    EXPECT_EQ(heart(garden), "12");
    EXPECT_EQ(garden->leftParent->getMotion(), Pomvi::kMotionLove2);
}

TEST_F(ParentsTest, ASwipeSendsTheParentsAwayAndTheyComeBackOnceTheGardenIsCalm)
{
    // Carried over the child, the food gives it new dates: it does not tire when the parents return.
    const struct {
        bool withFood;
        bool offstage;
        bool tiredAfter;
    } cases[] = {{false, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withFood);
        MainLayer* garden = quietGarden();
        Pomvi* child = placeChild(garden, 0, 1, kHour, 2 * kHour);
        const GxPoint at = child->getDisplayNode()->getPosition() + GxPoint(0.0f, 5.0f);
        fingerDown(at);
        // Set after the finger is down but before any frame runs, so the frames that select the
        // child already see the food in hand.
        garden->foodGrabbed = c.withFood;
        runFrames(2);
        EXPECT_TRUE(child->selected);
        EXPECT_TRUE(garden->parentsHidden);
        // Both swipes hide the parents, but only the one without food sends them offstage.
        EXPECT_EQ(garden->parentsOffstage, c.offstage);

        // While the parents are away the clock does not tire the children.
        setClock(kHour + 60.0);
        runFrames(2);
        EXPECT_FALSE(child->tired);
        garden->foodGrabbed = false;
        // Let go one point from where it went down, so the touch ends as a plain release and the
        // child stays in the garden.
        fingerUp(at + GxPoint(0.0f, 1.0f));
        runSeconds(0.6);
        EXPECT_FALSE(garden->parentsHidden);
        EXPECT_FALSE(garden->parentsOffstage);
        // The ageing held back during the swipe needs a frame of its own after the parents'
        // return.
        runFrames(1);
        EXPECT_EQ(child->tired, c.tiredAfter) << "caught up once the parents are back";
        // The clock stands a minute past the hour; left there, the next case's child would be
        // placed with its tiredness date already behind it.
        setClock(0.0);
    }
}

TEST_F(ParentsTest, CarryingTheFoodOverAChildGivesItNewDatesAndRestsIt)
{
    MainLayer* garden = quietGarden();
    Pomvi* child = placeChild(garden, 0, 1, -60.0, 600.0);
    // Long enough for the passed date to tire the child and for it to stop being busy, both of
    // which the test needs before the food arrives.
    runSeconds(0.3);
    ASSERT_TRUE(child->tired);
    ASSERT_FALSE(child->busy);
    // The swipe is set up through the garden's fields instead of finger events, so the parents
    // count as hidden from the first frame and no ageing can tire the child again.
    garden->parentsHidden = true;
    garden->foodGrabbed = true;
    garden->touchHeld = true;
    garden->touchDown = true;
    garden->touchPoint = child->getDisplayNode()->getPosition() + GxPoint(0.0f, 5.0f);
    runFrames(2);
    EXPECT_TRUE(child->selected);
    EXPECT_FALSE(child->tired);
    // The clock is still near 0, so the new dates lie 600 and 1800 seconds from now, replacing -60
    // and 600. Slot times are in days, which makes the tolerance of 1e-8 a little under a
    // millisecond.
    EXPECT_NEAR(garden->slots[0].tired_time, dayAt(600.0), 1e-8);
    EXPECT_NEAR(garden->slots[0].unko_time, dayAt(1800.0), 1e-8);
    EXPECT_TRUE(garden->slots[0].dirty);
    garden->touchDown = false;
    garden->foodGrabbed = false;
}

}  // namespace
}  // namespace gx::test
