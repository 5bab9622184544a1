/*
 * Checks how births are planned, carried out and shown. A garden is built on a prepared save, its
 * slots or their table rows get dates around a start moment, and the resulting dates are compared
 * in days. The first tests call single methods on a garden that is not entered; the later ones
 * prepare the save and then enter a garden, so that loading, planning and showing work together. A
 * slot's state runs from 0, still to be born, through the living states 1 and 2 to 3, a dropping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

constexpr double kMinute = 60.0;
// Within a millisecond, in days.
constexpr double kDayTolerance = 1e-3 / kSecondsPerDay;
// Master data under which every child born is of kind 5, which no save starts with.
constexpr const char* kOnlyKind5 = R"({"child_rate": [[{"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}],
    [{"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}],
    [{"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}],
    [{"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}],
    [{"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}],
    [{"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}, {"5": 1}]]})";

class BirthsTest : public GardenTest {
protected:
    // A garden constructed on the database, not entered: its slots are the test's to set.
    RetainRef<MainLayer> constructGarden(int slotCount)
    {
        // The number of slots comes from this setting, so it must be in force before the garden is
        // created. A test that needs other master data replaces it afterwards.
        useMasterData("{\"config\": {\"POMVI_CHILDREN_MAX\": " + std::to_string(slotCount) + "}}");
        prepareDatabase();
        MainLayer* garden = MainLayer::create();
        EXPECT_NE(garden, nullptr);
        // Every slot goes back to its defaults, whatever the save held. The key stays, since it
        // names the slot's row in the children table, where planned dates are written.
        for (ChildSlot& slot : garden->slots) {
            const int key = slot.key;
            slot = ChildSlot();
            slot.key = key;
        }
        return RetainRef<MainLayer>(garden);
    }
    // Compares a date in days with seconds after the start. Julian days lie near 2.5 million,
    // where a double moves in steps of about 40 microseconds, so an exact comparison could fail on
    // rounding alone.
    static void expectDay(double actual, double secondsAfterStart, const char* what)
    {
        EXPECT_NEAR(actual, dayAt(secondsAfterStart), kDayTolerance) << what;
    }
};

TEST_F(BirthsTest, ThreeEmptySlotsBornInGroupsOfTwoAnHourApartTireTenMinutesApartAfterTheLastGroup)
{
    RetainRef<MainLayer> garden = constructGarden(3);
    ASSERT_TRUE(garden->scheduleBirths());
    const double born[] = {1 * kHour, 1 * kHour, 2 * kHour};
    // Slots 0 and 1 fill the first group and slot 2 opens the second, at two hours. Tiredness
    // counts from there: slot i tires (i + 1) * 10 minutes later, and its dropping follows after
    // 20 more.
    const double tired[] = {2 * kHour + 10 * kMinute, 2 * kHour + 20 * kMinute, 2 * kHour + 30 * kMinute};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ChildSlot& slot = garden->slots[i];
        EXPECT_EQ(slot.pomvi, 1) << "the pair's only kind";
        EXPECT_EQ(slot.born_state, 0);
        EXPECT_FALSE(slot.dirty) << "written as it was planned";
        expectDay(slot.born_time, born[i], "born");
        expectDay(slot.tired_time, tired[i], "tired");
        expectDay(slot.unko_time, tired[i] + 20 * kMinute, "dropping");
    }
    // The same dates come back from the table.
    SqlStatement saved("select key, julianday(born_time) b, julianday(tired_time) t, julianday(unko_time) u from "
                       "children where key < 3 order by key");
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(saved.step());
        expectDay(saved.getDouble("b"), born[i], "saved birth");
        expectDay(saved.getDouble("t"), tired[i], "saved tiredness");
        expectDay(saved.getDouble("u"), tired[i] + 20 * kMinute, "saved dropping");
    }
}

TEST_F(BirthsTest, PlanningFollowsTheGroupSizeTheIntervalPlannedBirthsAndTheFood)
{
    struct Slot {
        int pomvi;
        double born;
        double tired;
    };
    // Marks a date that is not set. Births in the past are negative too, so pomvi is also looked
    // at when the slots are filled, to tell the two apart.
    constexpr double kNone = -1.0;
    // Births begin one interval after the start, or after a birth already planned. A full group
    // moves the time on by one interval, even when no slot is left to fill. Three groups of one
    // give 3600, 7200 and 10800 and leave the time at 14400, so tiredness begins at 14400 + 600 =
    // 15000.
    const struct {
        const char* name;
        // With a size of 0 or 1.5 no group ever becomes full, so the time does not move on: all
        // three are born at 3600 and tire from 4200.
        std::string births;
        std::vector<Slot> slots;
        // End of the food in seconds. Tiredness counts from the later of this and the time that
        // planning has reached: births reach 7200, the food lasts until 14400, and the first child
        // tires at 15000.
        double foodEnd;
        // A birth already planned is kept and the new ones follow it: after one at 5000, both
        // empty slots get 5000 + 3600 = 8600.
        std::vector<double> born;
        // A slot that has a date keeps it; the others get theirs in slot order, living children
        // included. Two births at 3600 fill a group and move the time to 7200, so the living child
        // in slot 0 tires at 7800 and the new ones at 8400 and 9000.
        std::vector<double> tired;
    } cases[] = {
        {"groups of one", R"({"time": 3600, "count": 1})", {{-1, kNone, kNone}, {-1, kNone, kNone}, {-1, kNone, kNone}},
            kNone, {3600, 7200, 10800}, {15000, 15600, 16200}},
        {"groups of none", R"({"time": 3600, "count": 0})", {{-1, kNone, kNone}, {-1, kNone, kNone}, {-1, kNone, kNone}},
            kNone, {3600, 3600, 3600}, {4200, 4800, 5400}},
        {"a group size that is not whole", R"({"time": 3600, "count": 1.5})",
            {{-1, kNone, kNone}, {-1, kNone, kNone}, {-1, kNone, kNone}}, kNone, {3600, 3600, 3600}, {4200, 4800, 5400}},
        {"no interval", R"({"time": 0, "count": 2})", {{-1, kNone, kNone}, {-1, kNone, kNone}, {-1, kNone, kNone}},
            kNone, {0, 0, 0}, {600, 1200, 1800}},
        {"after a planned birth", R"({"time": 3600, "count": 2})", {{-1, kNone, kNone}, {1, 5000, 9000}, {-1, kNone, kNone}},
            kNone, {8600, 5000, 8600}, {12800, 9000, 13400}},
        {"a child without tiredness in slot order", R"({"time": 3600, "count": 2})",
            {{1, -600, kNone}, {-1, kNone, kNone}, {-1, kNone, kNone}}, kNone, {-600, 3600, 3600},
            {7800, 8400, 9000}},
        {"a food ending after the births", R"({"time": 3600, "count": 2})",
            {{-1, kNone, kNone}, {-1, kNone, kNone}, {-1, kNone, kNone}}, 4 * kHour, {3600, 3600, 7200},
            {15000, 15600, 16200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RetainRef<MainLayer> garden = constructGarden(3);
        // Replaces the data set by constructGarden, so it has to come after it. Planning reads
        // group size and interval when it runs, not when the garden is built.
        useMasterData("{\"config\": {\"POMVI_CHILDREN_MAX\": 3}, \"pomvi_born\": [" + c.births + "]}");
        for (size_t i = 0; i < 3; ++i) {
            garden->slots[i].pomvi = c.slots[i].pomvi;
            // A negative time alone does not mean an empty slot: -600 with pomvi 1 is a child born
            // ten minutes before the start, and it gets a real date.
            garden->slots[i].born_time = c.slots[i].born < 0.0 && c.slots[i].pomvi < 0 ? -1.0 : dayAt(c.slots[i].born);
            garden->slots[i].tired_time = c.slots[i].tired == kNone ? -1.0 : dayAt(c.slots[i].tired);
            garden->slots[i].unko_time = c.slots[i].tired == kNone ? -1.0 : dayAt(c.slots[i].tired + 1200);
            garden->slots[i].born_state = c.slots[i].pomvi >= 0 && c.slots[i].born < 0 ? 1 : 0;
        }
        if (c.foodEnd != kNone) {
            ASSERT_TRUE(runAt("update common set gohan_end_time = datetime(?)", {c.foodEnd}));
        }
        ASSERT_TRUE(garden->scheduleBirths());
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            expectDay(garden->slots[i].born_time, c.born[i], "born");
            expectDay(garden->slots[i].tired_time, c.tired[i], "tired");
            expectDay(garden->slots[i].unko_time, c.tired[i] + 1200, "dropping");
        }
    }
}

TEST_F(BirthsTest, CancellingDropsOnlyBirthsStillToComeAndLeavesTheRestOfTheSlot)
{
    RetainRef<MainLayer> garden = constructGarden(3);
    // One birth before, one at and one after the given moment. The one exactly at it counts as due
    // and is kept.
    const double born[] = {-60.0, 0.0, 60.0};
    for (size_t i = 0; i < 3; ++i) {
        garden->slots[i].pomvi = 2;
        garden->slots[i].born_time = dayAt(born[i]);
        garden->slots[i].tired_time = dayAt(600.0);
        garden->slots[i].x = 40;
    }
    garden->cancelPendingBirths(dayAt(0.0));
    EXPECT_EQ(garden->slots[0].pomvi, 2);
    EXPECT_EQ(garden->slots[1].pomvi, 2);
    EXPECT_EQ(garden->slots[2].pomvi, -1);
    EXPECT_DOUBLE_EQ(garden->slots[2].born_time, -1.0);
    EXPECT_NEAR(garden->slots[2].tired_time, dayAt(600.0), kDayTolerance);
    EXPECT_EQ(garden->slots[2].x, 40);
}

TEST_F(BirthsTest, AMealGivesTheLivingChildrenNewDatesOneAfterAnotherAfterItsEnd)
{
    RetainRef<MainLayer> garden = constructGarden(5);
    // States 1 and 2 are living children. State 0 is not born yet and 3 is already a dropping, so
    // those two slots must keep their dates.
    const int states[] = {1, 2, 3, 0, 1};
    for (size_t i = 0; i < 5; ++i) {
        garden->slots[i].pomvi = 1;
        garden->slots[i].born_state = states[i];
        garden->slots[i].tired_time = dayAt(100.0);
        garden->slots[i].unko_time = dayAt(200.0);
    }
    garden->startChildTimers(dayAt(1800.0));
    // Slots that get no new dates take no turn: slots 0, 1 and 4 follow each other 600 seconds
    // apart after 1800, at 2400, 3000 and 3600. Each dropping comes 1200 later, and the child in
    // state 2 goes back to state 1.
    const struct {
        int state;
        double tired;
        double unko;
    } expected[] = {{1, 2400, 3600}, {1, 3000, 4200}, {3, 100, 200}, {0, 100, 200}, {1, 3600, 4800}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(garden->slots[i].born_state, expected[i].state);
        expectDay(garden->slots[i].tired_time, expected[i].tired, "tired");
        expectDay(garden->slots[i].unko_time, expected[i].unko, "dropping");
    }
}

TEST_F(BirthsTest, TheKindIsDrawnByThePairsWeightsWithTheGardensAndOnlyWhileEatingTheFoodsBonus)
{
    // The draws lie just on either side of the borders between kinds. With a total of 6 these are
    // 1/6 = 0.167 and 4/6 = 0.667; with a total of 10 they are 0.1 and 0.4.
    const struct {
        int gohanState;
        double u;
        int kind;
    } cases[] = {
        // Weights "1": 1, "2": 1 + 2 (the garden's) and "3": 2, 6 in all; while eating "3" has the
        // food's 4 more, 10 in all. Kinds the pair cannot have ("4", "5") gain nothing.
        {0, 0.0, 1}, {0, 0.16, 1}, {0, 0.17, 2}, {0, 0.66, 2}, {0, 0.67, 3},
        {2, 0.09, 1}, {2, 0.11, 2}, {2, 0.39, 2}, {2, 0.41, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.gohanState << " u " << c.u);
        RetainRef<MainLayer> garden = constructGarden(3);
        useMasterData(R"({"child_rate": [[{"1": 1, "2": 1, "3": 2}]],
            "garden": [{"image": "garden0.png", "rate": {"2": 2, "5": 100}}],
            "gohan": [{"image": "food0.png", "time": 1800, "rate": {"3": 4, "4": 100}}]})");
        garden->gohanState = c.gohanState;
        // The food is chosen in every case, so gohanState alone decides whether its bonus counts.
        garden->gohan = 0;
        GameRandom::game().scriptDraws({c.u});
        EXPECT_EQ(garden->chooseChildKind(), c.kind);
    }
}

TEST_F(BirthsTest, AKeyOfThePairThatIsNoKindIsReportedOnceWithItsFileAndPlaceAndGivesKindZero)
{
    RetainRef<MainLayer> garden = constructGarden(3);
    useMasterData(R"({"child_rate": [[{"x": 1, "2": 1}]], "garden": [{"image": "garden0.png"}]})");
    garden->gohanState = 0;
    testing::internal::CaptureStdout();
    // The bad key sorts after "2": its half of the draws gives kind 0, the other half kind 2.
    for (const double u : {0.9, 0.2, 0.9}) {
        GameRandom::game().scriptDraws({u});
        EXPECT_EQ(garden->chooseChildKind(), u < 0.5 ? 2 : 0) << u;
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // Three children are drawn, two of them by the bad key, but the mistake in the data is
    // reported a single time.
    EXPECT_EQ(countOf(output, "gx: "), 1) << output;
    EXPECT_NE(output.find(": child_rate[0][0].x is not a kind number; kind 0 is born when it is drawn"),
        std::string::npos)
        << output;
}

TEST_F(BirthsTest, AChildAppearsWhereItsSlotKeepsAPlaceOrAtARandomPointOfTheGarden)
{
    RetainRef<MainLayer> garden = constructGarden(1);
    ChildSlot slot;
    slot.x = 30;
    slot.y = -1;
    GameRandom::game().scriptDraws({0.5});
    // Only the missing coordinate is drawn: y from the first draw.
    const GxPoint kept = garden->childPosition(slot);
    EXPECT_FLOAT_EQ(kept.x, 30.0f);
    EXPECT_FLOAT_EQ(kept.y, kGardenBottom + 0.5f * (kGardenTop - kGardenBottom));
    slot.x = -1;
    // With both coordinates missing, x takes the first draw and y the second; the other order
    // would give another point from the same draws.
    GameRandom::game().scriptDraws({0.25, 0.75});
    const GxPoint drawn = garden->childPosition(slot);
    EXPECT_FLOAT_EQ(drawn.x, 80.0f);
    EXPECT_FLOAT_EQ(drawn.y, kGardenBottom + 0.75f * (kGardenTop - kGardenBottom));
}

// Adds nothing to the fixture. Its own suite name keeps together the tests that enter a garden
// with makeGarden, where births are shown as well as planned.
class BirthsOnScreenTest : public BirthsTest {};

TEST_F(BirthsOnScreenTest, EnteringTheGardenPlansAgainTheBirthsStillToCome)
{
    // This garden serves to prepare the save and is not entered. The rows are then changed in the
    // table, and the garden made later loads them.
    RetainRef<MainLayer> first = constructGarden(6);
    ASSERT_TRUE(run("update common set tutorial = 1"));
    ASSERT_TRUE(run("update children set pomvi = -1"));
    // A birth planned ten hours away under other master data, and one already due.
    ASSERT_TRUE(runAt("update children set pomvi = 2, born_state = 0, born_time = datetime(?), "
                      "tired_time = datetime(?), unko_time = datetime(?) where key = 3",
        {10 * kHour, 11 * kHour, 12 * kHour}));
    ASSERT_TRUE(runAt("update children set pomvi = 1, born_state = 0, born_time = datetime(?), "
                      "tired_time = datetime(?), unko_time = datetime(?) where key = 0",
        {-kMinute, kHour, 2 * kHour}));
    MainLayer* garden = makeGarden();
    // Love 1: two births an hour after now, the next two an hour later.
    expectDay(garden->slots[1].born_time, kHour, "slot 1");
    expectDay(garden->slots[2].born_time, kHour, "slot 2");
    // Slot 3 is the third birth still to come, after slots 1 and 2, so it opens the second group.
    // Its old date, ten hours away, and its kind 2 are both given up.
    expectDay(garden->slots[3].born_time, 2 * kHour, "slot 3, planned anew");
    EXPECT_EQ(garden->slots[3].pomvi, 1) << "and of a kind drawn anew";
    EXPECT_TRUE(garden->children[0]) << "a birth already due is kept";
}

TEST_F(BirthsOnScreenTest, ADroppingThatFormedUnseenAppearsAtOnceSilentlyWithoutLagOrANewKind)
{
    useMasterData("{}");
    prepareDatabase();
    // Slot 4 holds a kind never found whose whole life passed while the garden was closed; the
    // other slots wait for births to come.
    RetainRef<MainLayer> first = constructGarden(6);
    ASSERT_TRUE(run("update common set tutorial = 1"));
    ASSERT_TRUE(run("update children set pomvi = -1"));
    ASSERT_TRUE(runAt("update children set pomvi = 5, born_time = datetime(?), tired_time = datetime(?), "
                      "unko_time = datetime(?), x = 100, y = 150, born_state = 0 where key = 4",
        {-2 * kHour, -90 * kMinute, -kHour}));
    testing::internal::CaptureStdout();
    MainLayer* garden = makeGarden();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(garden->children[4]);
    EXPECT_EQ(garden->children[4]->getMotion(), Pomvi::kMotionUnko);
    // The state goes from 0 straight to 3: the dates of birth, tiredness and dropping all lie in
    // the past, so the living states are passed over.
    EXPECT_EQ(garden->slots[4].born_state, 3);
    EXPECT_EQ(garden->slots[4].x, 100);
    EXPECT_EQ(garden->slots[4].y, 150);
    EXPECT_TRUE(garden->children[4]->getDisplayNode()->getPosition().equals(GxPoint(100.0f, 150.0f)));
    EXPECT_EQ(queryInt("select count(*) from pomvi where key = 5"), 0) << "not found by appearing as a dropping";
    EXPECT_TRUE(garden->shareQueue.empty());
    EXPECT_FLOAT_EQ(garden->bornLag, 0.0f);
    EXPECT_EQ(log.find("born.wav"), std::string::npos) << log;
}

TEST_F(BirthsOnScreenTest, AChildBornBeforeIsShownAgainIdlingAndANewKindIsRegisteredAtItsBirth)
{
    useMasterData("{}");
    prepareDatabase();
    RetainRef<MainLayer> first = constructGarden(6);
    ASSERT_TRUE(run("update common set tutorial = 1"));
    ASSERT_TRUE(run("update children set pomvi = -1"));
    // State 1 means that this birth was shown before. The next row is in state 0 with a birth one
    // minute ago, so that child is born on entry.
    ASSERT_TRUE(runAt("update children set pomvi = 2, born_state = 1, born_time = datetime(?), "
                      "tired_time = datetime(?), unko_time = datetime(?) where key = 0",
        {-kHour, kHour, 2 * kHour}));
    ASSERT_TRUE(runAt("update children set pomvi = 4, born_state = 0, born_time = datetime(?), "
                      "tired_time = datetime(?), unko_time = datetime(?) where key = 1",
        {-kMinute, kHour, 2 * kHour}));
    testing::internal::CaptureStdout();
    MainLayer* garden = makeGarden();
    runSeconds(0.5);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(garden->children[0]);
    EXPECT_EQ(garden->children[0]->getMotion(), Pomvi::kMotionIdle) << "shown again, not born again";
    ASSERT_TRUE(garden->children[1]);
    EXPECT_EQ(garden->slots[1].born_state, 1);
    EXPECT_EQ(garden->slots[1].x, -1) << "a living child's place is not kept";
    // A kind found by a birth is marked as new, but its quantity stays 0.
    EXPECT_EQ(queryInt("select qty from pomvi where key = 4"), 0);
    EXPECT_EQ(queryInt("select new from pomvi where key = 4"), 1);
    EXPECT_NE(log.find("born.wav"), std::string::npos);
    const std::vector<DialogShareLayer*> dialogs = shareDialogs(garden);
    ASSERT_EQ(dialogs.size(), 1u) << log;
    EXPECT_EQ(dialogs[0]->getZOrder(), 60000);
    EXPECT_STREQ(dialogs[0]->getTitleLabel()->getString(), "New!");
    EXPECT_STREQ(dialogs[0]->getMessageLabel()->getString(), "A and D had E");
    EXPECT_EQ(dialogs[0]->getShareText(), "Found E");
}

// While another program holds the save, a birth that comes due waits (whether its kind is new
// cannot be read) and births are not planned again (the food's end cannot be read): nothing
// changes. Once the save answers, the child is born, its new kind found, and the births planned.
TEST_F(BirthsOnScreenTest, WhileTheSaveIsHeldNoBirthIsShownOrPlannedAndBothComeOnceItAnswers)
{
    RetainRef<MainLayer> first = constructGarden(6);
    ASSERT_TRUE(run("update common set tutorial = 1"));
    ASSERT_TRUE(run("update children set pomvi = -1"));
    // Every birth is of kind 5, never found.
    useMasterData(kOnlyKind5);
    MainLayer* garden = makeGarden();
    expectDay(garden->slots[0].born_time, kHour, "slot 0 is born first");
    const std::vector<ChildSlot> planned = garden->slots;

    OtherProgramsLock other(databasePath());
    ASSERT_TRUE(other.held());
    setClock(kHour + kMinute);
    runFrames(10);
    // Planning asked for directly fails as well, and must leave the slots as they are rather than
    // plan without the food's end. The planning stays owed in birthsOwed, and a later frame does
    // it.
    EXPECT_FALSE(garden->replanBirths());
    runFrames(1);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
    for (size_t i = 0; i < planned.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(garden->slots[i].pomvi, planned[i].pomvi);
        EXPECT_EQ(garden->slots[i].born_state, 0);
        EXPECT_DOUBLE_EQ(garden->slots[i].born_time, planned[i].born_time);
        EXPECT_DOUBLE_EQ(garden->slots[i].tired_time, planned[i].tired_time);
    }
    EXPECT_TRUE(garden->birthsOwed);

    other.release();
    runFrames(1);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{5, -1, -1, -1, -1, -1}));
    EXPECT_EQ(garden->slots[0].born_state, 1);
    EXPECT_FALSE(garden->birthsOwed);
    EXPECT_EQ(queryInt("select new from pomvi where key = 5"), 1) << "found at its birth";
    // The notice of the new kind may still wait in the queue or already be a dialog, so the two
    // are counted together.
    EXPECT_EQ(garden->shareQueue.size() + shareDialogs(garden).size(), 1u);
    // Planned again for the love of now: the births still to come an hour after now, two at a time.
    expectDay(garden->slots[2].born_time, 2 * kHour + kMinute, "slot 2");
    expectDay(garden->slots[4].born_time, 3 * kHour + kMinute, "slot 4");
}

// A new kind is found as it is born. While the save takes no write (another program reads it, the
// disk is full) its finding would not be kept: shown as found, the kind would stay out of the
// collection book and its sales would count for no kind. So its birth waits, with no "New!", and
// comes, found, once the save takes the write.
TEST_F(BirthsOnScreenTest, ANewKindIsNotBornWhileItsFindingCannotBeWrittenAndIsFoundOnceItCan)
{
    for (const WriteHoldCase& c : kWriteHolds) {
        SCOPED_TRACE(c.name);
        // Each case starts over: the garden of the case before is left and the clock set back
        // before a new game is made, so that no birth carries over.
        leaveGardens();
        setClock(0.0);
        const CaseGame game;
        RetainRef<MainLayer> first = constructGarden(6);
        ASSERT_TRUE(run("update common set tutorial = 1"));
        ASSERT_TRUE(run("update children set pomvi = -1"));
        // Every birth is of kind 5, never found; the first comes an hour after entry.
        useMasterData(kOnlyKind5);
        MainLayer* garden = makeGarden();
        runFrames(2);
        ASSERT_EQ(shownKinds(garden), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
        const std::string path = HeldSave::gameFile();

        {
            // The hold lasts as long as this block. Leaving it lets writes through again, and the
            // next frame brings the birth that waited.
            const SaveWriteHold held(path, c.hold);
            ASSERT_TRUE(held.held());
            setClock(kHour + kMinute);
            runFrames(10);
            EXPECT_EQ(shownKinds(garden), (std::vector<int>{-1, -1, -1, -1, -1, -1})) << "the birth waits";
            EXPECT_EQ(garden->slots[0].born_state, 0);
            EXPECT_TRUE(garden->shareQueue.empty());
            EXPECT_TRUE(shareDialogs(garden).empty()) << "no \"New!\" for a kind not found";
        }
        runFrames(1);
        EXPECT_EQ(shownKinds(garden), (std::vector<int>{5, -1, -1, -1, -1, -1}));
        EXPECT_EQ(garden->slots[0].born_state, 1);
        // Asked of the save file itself, so the finding is known to be written and not just held
        // by the garden.
        EXPECT_EQ(queryFileInt(path, "select new from pomvi where key = 5"), 1) << "found at its birth";
        EXPECT_EQ(garden->shareQueue.size() + shareDialogs(garden).size(), 1u);
    }
}

TEST_F(BirthsOnScreenTest, LowerChildrenAreLargerAndDrawnInFront)
{
    useMasterData(R"({"config": {"POMVI_CHILD_MIN_SCALE": 0.5, "POMVI_CHILD_MAX_SCALE": 0.7}})");
    prepareDatabase();
    MainLayer* garden = makeGarden();
    // Scale falls evenly from the bottom to the top, and z is 2000 minus y, which puts lower
    // children in front. The garden runs from y 80 to 380, so 230 is halfway and gives 0.6, and
    // 100 gives 0.7 - 0.2 * 20 / 300 = 0.6867.
    const struct {
        float y;
        float scale;
        int z;
    } cases[] = {{kGardenBottom, 0.7f, 1920}, {kGardenTop, 0.5f, 1620}, {230.0f, 0.6f, 1770}, {100.0f, 0.6867f, 1900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        RetainRef<Pomvi> creature(new PomviFA(0, Pomvi::kMotionImpassive));
        creature->release();
        garden->addChild(creature->getDisplayNode());
        creature->getDisplayNode()->setPosition(GxPoint(100.0f, c.y));
        // Scale and drawing order both come from the node's height, so the position has to be set
        // before this call.
        garden->applyChildScale(creature.get());
        EXPECT_NEAR(creature->scale, c.scale, 1e-4);
        EXPECT_NEAR(creature->getDisplayNode()->getScale(), c.scale, 1e-4);
        EXPECT_EQ(creature->getDisplayNode()->getZOrder(), c.z);
        creature->removeFromGarden();
    }
}

TEST_F(BirthsOnScreenTest, ANewDroppingKeepsOutOfTheLowerLeftCorner)
{
    prepareDatabase();
    MainLayer* garden = makeGarden();
    // Two limits apply. A dropping lies at y 50 or higher, whatever its x, and one below y 115
    // also has to be at x 64 or more. So (10, 30) moves on both axes, while (63, 115) is just high
    // enough to stay.
    const struct {
        GxPoint from;
        GxPoint to;
    } cases[] = {{{10, 30}, {64, 50}}, {{10, 100}, {64, 100}}, {{10, 200}, {10, 200}}, {{70, 20}, {70, 50}},
        {{63, 114}, {64, 114}}, {{63, 115}, {63, 115}}};
    for (const auto& c : cases) {
        RetainRef<Pomvi> creature(new PomviFA(0, Pomvi::kMotionUnko));
        creature->release();
        creature->getDisplayNode()->setPosition(c.from);
        garden->clampPoopPosition(creature.get());
        const GxPoint& at = creature->getDisplayNode()->getPosition();
        EXPECT_TRUE(at.equals(c.to)) << c.from.x << "," << c.from.y << " -> " << at.x << "," << at.y;
    }
}

TEST_F(BirthsOnScreenTest, ATrailSparkleAppearsAroundTheChildTurnsShrinksFadesAndGoes)
{
    prepareDatabase();
    MainLayer* garden = makeGarden();
    ASSERT_TRUE(garden->effectBatch);
    RetainRef<Pomvi> creature(new PomviFA(0, Pomvi::kMotionImpassive));
    creature->release();
    creature->getDisplayNode()->setPosition(GxPoint(100.0f, 200.0f));
    const uint32_t before = garden->effectBatch->getChildrenCount();
    // Draws: x at the right of the range, y at its bottom, the shortest life.
    GameRandom::game().scriptDraws({1.0, 0.0, 0.0});
    garden->playLocus(creature.get());
    ASSERT_EQ(garden->effectBatch->getChildrenCount(), before + 1);
    auto* sparkle = static_cast<GxSprite*>(garden->effectBatch->getChildren()->at(before));
    // At these ends of their ranges the offsets are 16 to the right and 4 down, so from (100, 200)
    // the sparkle starts at (116, 196).
    EXPECT_TRUE(sparkle->getPosition().equals(GxPoint(116.0f, 196.0f)));
    EXPECT_FLOAT_EQ(sparkle->getScale(), 0.4f);
    EXPECT_TRUE(sparkle->getTextureRect().equals(GxRect(78.0f, 70.0f, 108.0f, 108.0f)));
    runSeconds(0.15);
    EXPECT_EQ(garden->effectBatch->getChildrenCount(), before) << "removed after its life of 0.1 s";
}

}  // namespace
}  // namespace gx::test
