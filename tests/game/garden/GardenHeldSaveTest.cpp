// The garden while another program holds its save: a garden that cannot read its save changes
// nothing it would later write, and goes on from what the save holds once it answers again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/platform/views/AlertView.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

class GardenHeldSaveTest : public GardenTest {
protected:
    // The file the game saves to.
    static std::string gameFile() { return sqlite3_db_filename(Common::getInstance()->database.connection(), "main"); }
    // Every slot of the garden is as it was: kind, dates and state.
    static void expectSlotsAsBefore(const MainLayer* garden, const std::vector<ChildSlot>& before)
    {
        ASSERT_EQ(garden->slots.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(garden->slots[i].pomvi, before[i].pomvi);
            EXPECT_DOUBLE_EQ(garden->slots[i].born_time, before[i].born_time);
            EXPECT_DOUBLE_EQ(garden->slots[i].tired_time, before[i].tired_time);
            EXPECT_DOUBLE_EQ(garden->slots[i].unko_time, before[i].unko_time);
            EXPECT_EQ(garden->slots[i].born_state, before[i].born_state);
        }
    }
};

// A played garden (living children, a tired one, droppings; or a garden full of droppings) whose save
// another program holds while the game goes to the background and back: the flush fails and leaves
// the file closed, the garden plays on for a while, the other program lets go and the game goes to
// the background again. Every child and dropping is kept with its dates, the meal being eaten with
// it, and nothing is planned that the clock did not give. Then the garden goes on from what the
// save holds: the meal ends when its end comes.
TEST_F(GardenHeldSaveTest, AGardenHeldAcrossATripToTheBackgroundKeepsEveryChildDroppingAndMeal)
{
    const ChildSlot kChild = savedChild(1, -1, -1, -3600.0, 3600.0, 7200.0, 1);
    const ChildSlot kTired = savedChild(2, -1, -1, -7200.0, -600.0, 2400.0, 2);
    const ChildSlot kYoung = savedChild(0, -1, -1, -1800.0, 1800.0, 3000.0, 1);
    auto dropping = [](int kind, int x, int y) { return savedChild(kind, x, y, -10800.0, -7200.0, -3600.0, 3); };
    const struct {
        const char* name;
        std::vector<ChildSlot> children;
        bool eating;
        // The garden plays with the save held before the trip, the file still open.
        bool framesBeforeTheTrip;
        std::vector<int> shown;
        std::vector<std::string> rows;
        const char* meal;
        // The meal once the clock has passed its end.
        const char* mealLater;
    } cases[] = {
        {"the parents eating", {kChild, kTired, kYoung, dropping(3, 220, 200), dropping(4, 120, 150), dropping(5, 70, 300)},
            true, false, {1, 2, 0, 3, 4, 5},
            {"0 1 -1 -1 2013-06-01 11:00:00 2013-06-01 13:00:00 2013-06-01 14:00:00 1",
                "1 2 -1 -1 2013-06-01 10:00:00 2013-06-01 11:50:00 2013-06-01 12:40:00 2",
                "2 0 -1 -1 2013-06-01 11:30:00 2013-06-01 12:30:00 2013-06-01 12:50:00 1",
                "3 3 220 200 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "4 4 120 150 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "5 5 70 300 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3"},
            "0 2 2013-06-01 11:50:00 2013-06-01 12:20:00", "-1 0 - -"},
        {"a garden full of droppings, played with the save held first",
            {dropping(0, 100, 200), dropping(1, 160, 200), dropping(2, 220, 200), dropping(3, 100, 300),
                dropping(4, 160, 300), dropping(5, 220, 300)},
            false, true, {0, 1, 2, 3, 4, 5},
            {"0 0 100 200 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "1 1 160 200 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "2 2 220 200 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "3 3 100 300 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "4 4 160 300 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3",
                "5 5 220 300 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3"},
            "-1 0 - -", "-1 0 - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        setClock(0.0);
        const CaseGame game;
        const std::string path = gameFile();
        // The table made for the slots, then the played garden written into it.
        MainLayer::create();
        ASSERT_TRUE(run("update common set tutorial = 1"));
        for (size_t key = 0; key < c.children.size(); ++key) {
            ASSERT_TRUE(writeChild(static_cast<int>(key), c.children[key]));
        }
        if (c.eating) {
            ASSERT_TRUE(runAt("update common set gohan = 0, gohan_state = 2, gohan_begin_time = datetime(?), "
                              "gohan_end_time = datetime(?)",
                {-600.0, 1200.0}));
        } else {
            ASSERT_TRUE(run("update common set gohan = -1, gohan_state = 0, gohan_begin_time = null, "
                            "gohan_end_time = null"));
        }
        MainLayer* garden = makeGarden();
        runFrames(2);
        ASSERT_TRUE(garden->saveChildren());
        ASSERT_EQ(savedRows(path), c.rows) << "the save holds the garden";
        ASSERT_EQ(savedMeal(path), c.meal);
        ASSERT_EQ(shownKinds(garden), c.shown);
        const std::vector<ChildSlot> before = garden->slots;
        const int love = garden->loveLevel;

        OtherProgramsLock other(path);
        ASSERT_TRUE(other.held());
        if (c.framesBeforeTheTrip) {
            runFrames(10);
        }
        garden->didEnterBackground();
        EXPECT_FALSE(Common::getInstance()->database.isOpen()) << "the flush met the lock and left the file closed";
        garden->willEnterForeground();
        runFrames(30);
        // The garden held still: nothing planned, cancelled or ended.
        EXPECT_EQ(shownKinds(garden), c.shown);
        expectSlotsAsBefore(garden, before);
        EXPECT_EQ(garden->gohanState, c.eating ? 2 : 0);
        EXPECT_EQ(garden->spFood->isVisible(), c.eating) << "the meal is still on screen";
        EXPECT_EQ(garden->loveLevel, love);

        other.release();
        runFrames(5);
        garden->didEnterBackground();
        garden->willEnterForeground();
        EXPECT_TRUE(Common::getInstance()->database.isOpen());
        EXPECT_EQ(savedRows(path), c.rows);
        EXPECT_EQ(savedMeal(path), c.meal);
        expectSlotsAsBefore(garden, before);

        // The garden goes on from what the save holds.
        setClock(1300.0);
        runFrames(2);
        EXPECT_EQ(savedMeal(path), c.mealLater);
        EXPECT_FALSE(garden->spFood->isVisible());
        EXPECT_EQ(shownKinds(garden), c.shown);
    }
}

// A garden entered while another program holds the save cannot read its children or its state: it
// shows, plans and sells nothing, not even a gold it did not read. Once the other program lets go, it
// reads them (the save's own child and droppings, where they lie) and sells exactly what the save
// holds: the gold and the shipped count of the rows it empties. The same when the lock was there
// before the run began: the game started without the save, and the garden's first read once the
// other program lets go opens it, start-up's part done first.
TEST_F(GardenHeldSaveTest, AGardenEnteredWhileTheSaveIsHeldSellsAndPlansNothingUntilItHasReadTheSave)
{
    prepareDatabase();
    MainLayer::create();
    useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
        {"time": 360000, "count": 1}, {"time": 360000, "count": 1}]})");
    const GxPoint places[] = {{160.0f, 200.0f}, {220.0f, 200.0f}, {100.0f, 200.0f}};
    const struct {
        const char* name;
        bool sinceTheStart;
    } cases[] = {{"held as the garden is entered", false}, {"held since the start of the run", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Common::getInstance()->database.reopen());
        ASSERT_TRUE(run("update common set tutorial = 1, gold = 834"));
        ASSERT_TRUE(run("update pomvi set qty = 0"));
        ASSERT_TRUE(run("update children set pomvi = -1, x = -1, y = -1, born_time = null, tired_time = null, "
                        "unko_time = null, born_state = 0"));
        ASSERT_TRUE(writeChild(0, savedChild(1, 160, 200, -3600.0, 3600.0, 7200.0, 1)));
        ASSERT_TRUE(writeChild(1, savedChild(3, 220, 200, -10800.0, -7200.0, -3600.0, 3)));
        ASSERT_TRUE(writeChild(2, savedChild(4, 100, 200, -10800.0, -7200.0, -3600.0, 3)));
        const std::vector<std::string> rows = savedRows(databasePath());

        OtherProgramsLock other(databasePath());
        ASSERT_TRUE(other.held());
        if (c.sinceTheStart) {
            testing::internal::CaptureStdout();
            openAsNextRun();
            startUpOnSave();
            testing::internal::GetCapturedStdout();
            ASSERT_TRUE(Common::getInstance()->database.startIsHeld());
        }
        MainLayer* garden = makeGarden();
        runFrames(5);
        swipeAndFlick({over(places[2]), over(places[0]), over(places[1])});
        runFrames(5);
        EXPECT_TRUE(garden->waitingForSave);
        EXPECT_FALSE(garden->childrenTableRead);
        EXPECT_EQ(shownKinds(garden), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
        for (const ChildSlot& slot : garden->slots) {
            EXPECT_EQ(slot.pomvi, -1) << "nothing planned in slot " << slot.key;
            EXPECT_DOUBLE_EQ(slot.born_time, -1.0) << slot.key;
        }
        EXPECT_FALSE(garden->goldNumber->isVisible()) << "no gold that was not read";
        EXPECT_FALSE(garden->inputLocked) << "nothing sent off";

        other.release();
        EXPECT_EQ(savedRows(databasePath()), rows) << "nothing was sold";
        EXPECT_EQ(queryFileInt(databasePath(), "select gold from common"), 834);
        if (c.sinceTheStart) {
            // The frames' statements try the closed file again a moment after their last try.
            std::this_thread::sleep_for(std::chrono::milliseconds(SqlDatabase::kReopenEveryMs + 50));
        }
        runFrames(1);
        EXPECT_FALSE(Common::getInstance()->database.startIsHeld());
        EXPECT_FALSE(garden->waitingForSave);
        EXPECT_EQ(shownKinds(garden), (std::vector<int>{1, 3, 4, -1, -1, -1}));
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(garden->children[i]->getDisplayNode()->getPosition().equals(places[i])) << i;
        }
        EXPECT_TRUE(garden->goldNumber->isVisible());
        EXPECT_EQ(garden->goldNumber->getNumber(), 834);
        // The player answers what the start told of the lock.
        while (AlertView* alert = AlertView::topmost()) {
            alert->choose(0);
        }

        // A child of kind 1 (20) and droppings of kinds 3 (4) and 4 (5): their rows are emptied, each
        // keeping its place (the first dropping's where the swipe left it). The empty slots hold the
        // births planned once the save answered, a hundred hours apart.
        swipeAndFlick({over(places[2]), over(places[0]), over(places[1])});
        EXPECT_EQ(queryFileInt(databasePath(), "select gold from common"), 863);
        EXPECT_EQ(queryFileInt(databasePath(), "select sum(qty) from pomvi"), 1);
        EXPECT_EQ(queryFileInt(databasePath(), "select qty from pomvi where key = 1"), 1);
        EXPECT_EQ(savedRows(databasePath()),
            (std::vector<std::string>{"0 -1 160 200 - - - 0", "1 -1 220 200 - - - 0", "2 -1 107 200 - - - 0",
                "3 1 -1 -1 2013-06-05 16:00:00 2013-06-18 04:10:00 2013-06-18 04:30:00 0",
                "4 1 -1 -1 2013-06-09 20:00:00 2013-06-18 04:20:00 2013-06-18 04:40:00 0",
                "5 1 -1 -1 2013-06-14 00:00:00 2013-06-18 04:30:00 2013-06-18 04:50:00 0"}));
        runSeconds(0.3);
        EXPECT_EQ(garden->goldNumber->getNumber(), 863) << "shown as the sold reach the box";

        MainLayer* next = reenterGarden(garden);
        runFrames(2);
        EXPECT_EQ(shownKinds(next), (std::vector<int>{-1, -1, -1, -1, -1, -1})) << "what was sold is not back";
        EXPECT_EQ(next->goldNumber->getNumber(), 863);
        EXPECT_EQ(queryFileInt(databasePath(), "select gold from common"), 863);
    }
}

// A garden whose clock cannot be read (a flush met another program's lock and left the file closed)
// holds still: a child whose dropping time passes meanwhile is still shown as the child it was. So a
// finger over it selects nothing, and a flick once the other program has let go sells no living child
// where the save's dates hold a dropping. The first frame with a clock turns it into its dropping,
// which then sells for a dropping's gold and counts no child shipped.
TEST_F(GardenHeldSaveTest, AChildWhoseDroppingTimePassedWhileTheClockWasUnreadIsNotSoldAsAChild)
{
    prepareDatabase();
    MainLayer::create();
    ASSERT_TRUE(run("update common set tutorial = 1, gold = 834"));
    ASSERT_TRUE(run("update children set pomvi = -1, x = -1, y = -1, born_time = null, tired_time = null, "
                    "unko_time = null, born_state = 0"));
    // Kind 1 (a child 20 gold, a dropping 2), tired in five minutes and a dropping in ten.
    const GxPoint place(160.0f, 200.0f);
    ASSERT_TRUE(writeChild(0, savedChild(1, 160, 200, -3600.0, 300.0, 600.0, 1)));
    useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
        {"time": 360000, "count": 1}, {"time": 360000, "count": 1}]})");
    MainLayer* garden = makeGarden();
    runFrames(2);
    ASSERT_EQ(shownKinds(garden), (std::vector<int>{1, -1, -1, -1, -1, -1}));
    ASSERT_NE(garden->children[0]->getMotion(), Pomvi::kMotionUnko);

    OtherProgramsLock other(databasePath());
    ASSERT_TRUE(other.held());
    garden->didEnterBackground();
    garden->willEnterForeground();
    ASSERT_FALSE(Common::getInstance()->database.isOpen());
    setClock(1200.0);
    runFrames(3);
    EXPECT_NE(garden->children[0]->getMotion(), Pomvi::kMotionUnko) << "no clock, no dropping";
    const GxPoint finger = swipeToFlick({over(place)});
    EXPECT_FALSE(garden->children[0]->selected) << "a child shown behind its dates is not selected";
    other.release();
    letGoOfFlick(finger);
    runSeconds(1.0);
    // The frame of the flick may have read the clock again already, and sold the dropping it showed.
    const int gold = queryFileInt(databasePath(), "select gold from common");
    EXPECT_TRUE(gold == 834 || gold == 836) << "sold for " << gold - 834 << " gold";
    EXPECT_EQ(queryFileInt(databasePath(), "select coalesce(sum(qty), 0) from pomvi"), 0) << "no child shipped";

    // The file is opened again within a quarter of a second; the next frame reads the clock.
    const auto reopened = std::chrono::steady_clock::now() + std::chrono::milliseconds(SqlDatabase::kReopenEveryMs);
    while (std::chrono::steady_clock::now() < reopened) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runFrames(2);
    if (garden->children[0]) {
        EXPECT_EQ(garden->children[0]->getMotion(), Pomvi::kMotionUnko);
        swipeAndFlick({over(garden->children[0]->getDisplayNode()->getPosition())});
        runSeconds(1.0);
    }
    EXPECT_EQ(queryFileInt(databasePath(), "select gold from common"), 836) << "sold as the dropping it is";
    EXPECT_EQ(queryFileInt(databasePath(), "select coalesce(sum(qty), 0) from pomvi"), 0) << "no child shipped";
}

// What happens in the garden is written as it happens: a child born, a child turned into its dropping
// where it stood, a dropping pushed by a swipe. So a trip to the background and a leave of the garden
// that another program's lock keeps from writing lose none of it: the next garden shows the child
// without being born again, and the dropping where it lay.
TEST_F(GardenHeldSaveTest, WhatTheGardenDidIsInTheSaveBeforeALeaveTheLockRefusesCanLoseIt)
{
    enum class Event { kBorn, kDropped, kPushed };
    const struct {
        const char* name;
        Event event;
        ChildSlot saved;
        // The row once it has happened, the dropping's place left out ("X Y").
        const char* row;
    } cases[] = {
        {"a child born", Event::kBorn, savedChild(1, -1, -1, -60.0, 600.0, 1200.0, 0),
            "0 1 -1 -1 2013-06-01 11:59:00 2013-06-01 12:10:00 2013-06-01 12:20:00 1"},
        {"a child turned into its dropping", Event::kDropped, savedChild(1, -1, -1, -3600.0, -60.0, 60.0, 2),
            "0 1 X Y 2013-06-01 11:00:00 2013-06-01 11:59:00 2013-06-01 12:01:00 3"},
        {"a dropping pushed by a swipe", Event::kPushed, savedChild(3, 160, 200, -10800.0, -7200.0, -3600.0, 3),
            "0 3 X Y 2013-06-01 09:00:00 2013-06-01 10:00:00 2013-06-01 11:00:00 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        setClock(0.0);
        const CaseGame game;
        const std::string path = gameFile();
        MainLayer::create();
        ASSERT_TRUE(run("update common set tutorial = 1"));
        ASSERT_TRUE(run("update children set pomvi = -1, x = -1, y = -1, born_time = null, tired_time = null, "
                        "unko_time = null, born_state = 0"));
        ASSERT_TRUE(writeChild(0, c.saved));
        useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
            {"time": 360000, "count": 1}, {"time": 360000, "count": 1}]})");
        MainLayer* garden = makeGarden();
        runSeconds(0.5);
        ASSERT_TRUE(garden->children[0]);
        if (c.event == Event::kDropped) {
            setClock(120.0);
            runFrames(2);
            ASSERT_EQ(garden->children[0]->getMotion(), Pomvi::kMotionUnko);
        } else if (c.event == Event::kPushed) {
            // Across to the right and down, lifted without a flick.
            fingerDown(over({160.0f, 200.0f}));
            runFrames(2);
            fingerMove({230.0f, 170.0f});
            runSeconds(0.5);
            fingerUp({230.0f, 170.0f});
            runSeconds(1.0);
            ASSERT_FALSE(garden->parentsHidden);
        }
        const GxPoint lies = garden->children[0]->getDisplayNode()->getPosition();
        ASSERT_FALSE(c.event == Event::kPushed && lies.equals(GxPoint(160.0f, 200.0f))) << "the swipe pushed it";
        std::string row = c.row;
        const size_t place = row.find("X Y");
        if (place != std::string::npos) {
            row.replace(place, 3, std::to_string(static_cast<int>(lies.x)) + " " + std::to_string(static_cast<int>(lies.y)));
        }
        EXPECT_EQ(savedRows(path)[0], row) << "in the save as it happened";

        // The save held through a trip to the background and a leave of the garden.
        {
            OtherProgramsLock other(path);
            ASSERT_TRUE(other.held());
            garden->didEnterBackground();
            garden->willEnterForeground();
            runFrames(5);
            garden->willChangeScene();
        }
        // The file the flush left closed is opened again a moment after the last try.
        std::this_thread::sleep_for(std::chrono::milliseconds(SqlDatabase::kReopenEveryMs + 50));
        leaveGardens();
        MainLayer* next = makeGarden();
        runFrames(1);
        ASSERT_TRUE(next->children[0]);
        if (c.event == Event::kBorn) {
            EXPECT_NE(next->children[0]->getMotion(), Pomvi::kMotionAdvent) << "not born again";
        } else {
            EXPECT_EQ(next->children[0]->getMotion(), Pomvi::kMotionUnko);
            const GxPoint back = next->children[0]->getDisplayNode()->getPosition();
            EXPECT_NEAR(back.x, lies.x, 1.0f) << "the dropping where it lay";
            EXPECT_NEAR(back.y, lies.y, 1.0f);
        }
    }
}

// A meal whose end passes while the save takes no write (another program reads it, the disk is full)
// still ends by the clock, but its end cannot be written: the save still holds the food being eaten,
// and so does the garden, its food and its eating parents on show. Once the save takes the write the
// meal ends, in the save and on screen together.
TEST_F(GardenHeldSaveTest, AMealWhoseEndCannotBeWrittenStaysOnShowUntilItIs)
{
    for (const WriteHoldCase& c : kWriteHolds) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        setClock(0.0);
        const CaseGame game;
        ASSERT_TRUE(runAt("update common set gohan = 0, gohan_state = 2, gohan_begin_time = datetime(?), "
                          "gohan_end_time = datetime(?)",
            {-900.0, 900.0}));
        MainLayer* garden = quietGarden();
        runFrames(2);
        ASSERT_EQ(garden->gohanState, 2);
        const std::string path = gameFile();
        const std::string meal = savedMeal(path);
        ASSERT_EQ(meal, "0 2 2013-06-01 11:45:00 2013-06-01 12:15:00");
        {
            const SaveWriteHold held(path, c.hold);
            ASSERT_TRUE(held.held());
            setClock(960.0);
            runFrames(10);
            EXPECT_EQ(savedMeal(path), meal);
            EXPECT_EQ(garden->gohanState, 2) << "the meal the save holds";
            EXPECT_TRUE(garden->spFood->isVisible()) << "the food the save holds is on show";
            EXPECT_EQ(garden->leftParent->getMotion(), Pomvi::kMotionEating);
        }
        runFrames(2);
        EXPECT_EQ(savedMeal(path), "-1 0 - -");
        EXPECT_EQ(garden->gohanState, 0);
        EXPECT_FALSE(garden->spFood->isVisible());
        EXPECT_NE(garden->leftParent->getMotion(), Pomvi::kMotionEating);
    }
}

}  // namespace
}  // namespace gx::test
