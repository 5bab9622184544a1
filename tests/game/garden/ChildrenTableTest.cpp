/*
 * Checks how the garden keeps one row of the children table for each of its slots. Creating a
 * MainLayer makes the table agree with the configured slot count, rebuilding it where the counts
 * differ, and reads the rows into slots; saveChildren then writes the slots marked dirty back in
 * one go. The tests change either side, through SQL or through the slots, and compare the two by
 * way of rows(). SQL meant to be seen by a garden has to run before that garden is constructed,
 * because the table is read at construction.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/core/services/SqlStatement.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

class ChildrenTableTest : public GardenTest {
protected:
    // A garden constructed (not entered): the table made to agree and read into the slots.
    RetainRef<MainLayer> constructGarden()
    {
        // A function that returns a value cannot use ASSERT_NE, so a failed create is recorded
        // here and a null garden is still returned.
        MainLayer* garden = MainLayer::create();
        EXPECT_NE(garden, nullptr);
        return RetainRef<MainLayer>(garden);
    }

    // One row as the statement hands it over. The tests expect -1 for a slot without a kind and
    // for a place or time that is not set.
    struct Row {
        int key;
        int pomvi;
        int x;
        int y;
        double born;
        double tired;
        double unko;
        int state;
    };
    // Callers index the result by slot key, as in rows()[2], so they rely on the select returning
    // the rows in key order.
    static std::vector<Row> rows()
    {
        SqlStatement select(sql::kSelectChildren);
        std::vector<Row> all;
        while (select.step()) {
            all.push_back({select.getInt("key"), select.getInt("pomvi"), select.getInt("x"), select.getInt("y"),
                select.getDouble("born_time"), select.getDouble("tired_time"), select.getDouble("unko_time"),
                select.getInt("born_state")});
        }
        return all;
    }
};

TEST_F(ChildrenTableTest, AFirstStartWritesTheFourFirstKindsBornNowAndEmptySlotsUpToTheCount)
{
    prepareDatabase();
    RetainRef<MainLayer> garden = constructGarden();
    const std::vector<Row> table = rows();
    ASSERT_EQ(table.size(), 6u);
    for (const Row& row : table) {
        SCOPED_TRACE(row.key);
        // Slots 0 to 3 each start with the kind equal to their key: row 3 holds kind 3 born at the
        // start day, while row 4 holds -1 for both.
        const bool first = row.key < 4;
        EXPECT_EQ(row.pomvi, first ? row.key : -1);
        EXPECT_EQ(row.x, -1);
        EXPECT_EQ(row.y, -1);
        EXPECT_DOUBLE_EQ(row.born, first ? kGardenStartDay : -1.0);
        EXPECT_DOUBLE_EQ(row.tired, -1.0);
        EXPECT_DOUBLE_EQ(row.unko, -1.0);
        EXPECT_EQ(row.state, 0);
    }
    ASSERT_EQ(garden->slots.size(), 6u);
    ASSERT_EQ(garden->children.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(garden->slots[i].key, static_cast<int>(i));
        EXPECT_EQ(garden->slots[i].pomvi, i < 4 ? static_cast<int>(i) : -1);
        // A slot just read equals its row, so it must not be waiting for a save.
        EXPECT_FALSE(garden->slots[i].dirty);
    }
    EXPECT_TRUE(garden->childrenTableRead);
}

TEST_F(ChildrenTableTest, AChangedSlotCountRebuildsTheTableAndAnUnchangedOneKeepsEveryRow)
{
    prepareDatabase();
    // Leaves a table of six rows behind; the garden itself is not needed.
    constructGarden();
    // The order matters, as each case starts from the table the one before left. From 6 to 6 the
    // changed kind 5 stays, from 6 to 8 a rebuild brings back kind 2, from 8 to 8 kind 5 stays,
    // and from 8 to 5 the table is rebuilt again.
    const struct {
        int slotCount;
        int kindOfSlot2;
    } cases[] = {{6, 5}, {8, 2}, {8, 5}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slotCount);
        // Slot 2 holds kind 5 now; a rebuilt table has the first kind 2 there again.
        ASSERT_TRUE(run("update children set pomvi = 5 where key = 2"));
        useMasterData("{\"config\": {\"POMVI_CHILDREN_MAX\": " + std::to_string(c.slotCount) + "}}");
        RetainRef<MainLayer> garden = constructGarden();
        EXPECT_EQ(rows().size(), static_cast<size_t>(c.slotCount));
        ASSERT_EQ(garden->slots.size(), static_cast<size_t>(c.slotCount));
        EXPECT_EQ(garden->slots[2].pomvi, c.kindOfSlot2);
    }
}

TEST_F(ChildrenTableTest, FewerSlotsThanTheFirstRowsAreNeverWrittenPastAndTheTableIsRebuiltEachTime)
{
    prepareDatabase();
    // Both counts are below the four first rows, so filling the slots from the table without a
    // bounds check would run past their end.
    for (int slotCount : {2, 1}) {
        SCOPED_TRACE(slotCount);
        useMasterData("{\"config\": {\"POMVI_CHILDREN_MAX\": " + std::to_string(slotCount) + "}}");
        testing::internal::CaptureStdout();
        RetainRef<MainLayer> garden = constructGarden();
        const std::string log = testing::internal::GetCapturedStdout();
        const auto slots = static_cast<size_t>(slotCount);
        EXPECT_EQ(garden->slots.size(), slots);
        EXPECT_EQ(garden->children.size(), slots);
        // Four rows are written whatever the count; the rows past the slots are left out.
        EXPECT_EQ(rows().size(), 4u);
        EXPECT_NE(log.find("lies outside"), std::string::npos) << log;
        // A mark that a rebuild wipes out. Four rows never match a count of 2 or 1, so the next
        // construction finds a mismatch again and rebuilds.
        ASSERT_TRUE(run("update children set born_state = 2"));
        garden = constructGarden();
        EXPECT_EQ(queryInt("select count(*) from children where born_state = 2"), 0) << "rebuilt again";
    }
    // No slot, or fewer than none, is a count the garden cannot use: it has the slots the game
    // ships with.
    for (int slotCount : {0, -3}) {
        SCOPED_TRACE(slotCount);
        useMasterData("{\"config\": {\"POMVI_CHILDREN_MAX\": " + std::to_string(slotCount) + "}}");
        testing::internal::CaptureStdout();
        RetainRef<MainLayer> garden = constructGarden();
        testing::internal::GetCapturedStdout();
        // Twelve slots, not the six of the other tests, and here the table gets a row for every
        // slot.
        EXPECT_EQ(garden->slots.size(), 12u);
        EXPECT_EQ(garden->children.size(), 12u);
        EXPECT_EQ(rows().size(), 12u);
    }
}

TEST_F(ChildrenTableTest, ATableThatCannotBeReadIsNeitherRebuiltNorWritten)
{
    prepareDatabase();
    constructGarden();
    // Kind 5 and state 1 differ from the 0 and 0 a rebuild would write to this row, so the checks
    // at the end can tell whether one took place.
    ASSERT_TRUE(run("update children set pomvi = 5, born_state = 1 where key = 0"));
    // Another connection holds the file: every read of the game's connection is refused.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; update common set gold = 1;", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStdout();
    RetainRef<MainLayer> garden = constructGarden();
    // A failed count must not pass for a wrong count: a rebuild on that ground would wipe the
    // player's children.
    EXPECT_FALSE(garden->childrenTableRead);
    for (const ChildSlot& slot : garden->slots) {
        EXPECT_EQ(slot.pomvi, -1) << "no slot is taken from an unread table";
    }
    // Gives the save something to write, with a kind that differs both from the row's 5 and from a
    // rebuild's 0.
    garden->slots[0].pomvi = 3;
    garden->slots[0].dirty = true;
    EXPECT_FALSE(garden->saveChildren());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot be counted"), std::string::npos) << log;
    // Frees the file and drops the gold update made under the lock.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // With the file free again, a save still leaves the unread table alone.
    EXPECT_TRUE(garden->saveChildren());
    // The save reported success although slot 0 is still marked dirty: row 0 has kind 5, not the
    // slot's 3.
    const std::vector<Row> table = rows();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0].pomvi, 5);
    EXPECT_EQ(table[0].state, 1);
}

// A save writes the rows alone (each sale was written at its flick): all of them or none, and a
// row it could not write stays to be written.
TEST_F(ChildrenTableTest, ASaveWritesItsRowsTogetherOrNothingAndKeepsWhatItCouldNotWrite)
{
    prepareDatabase();
    RetainRef<MainLayer> garden = constructGarden();
    ASSERT_TRUE(run("update common set gold = 100"));
    // Slots 1 and 2 get kinds other than the 1 and 2 in their rows, so a partly written save would
    // show in the table.
    garden->slots[1].pomvi = 4;
    garden->slots[1].born_time = dayAt(60.0);
    garden->slots[1].born_state = 1;
    garden->slots[1].dirty = true;
    garden->slots[2].pomvi = -1;
    garden->slots[2].dirty = true;
    // The second row is refused: the whole save is.
    ASSERT_TRUE(run("CREATE TRIGGER refuse BEFORE UPDATE ON children WHEN old.key = 2 BEGIN "
                    "SELECT RAISE(ABORT, 'refused'); END;"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(garden->saveChildren());
    testing::internal::GetCapturedStdout();
    // The trigger does not refuse row 1. That it still holds kind 1 shows that its update was
    // undone along with the refused one.
    EXPECT_EQ(rows()[1].pomvi, 1);
    EXPECT_EQ(rows()[2].pomvi, 2);
    // Both marks have to survive the failure, or the next save would skip these slots and the
    // changes would be lost.
    EXPECT_TRUE(garden->slots[1].dirty);
    EXPECT_TRUE(garden->slots[2].dirty);

    ASSERT_TRUE(run("DROP TRIGGER refuse"));
    EXPECT_TRUE(garden->saveChildren());
    EXPECT_EQ(rows()[1].pomvi, 4);
    EXPECT_EQ(rows()[1].state, 1);
    EXPECT_EQ(rows()[2].pomvi, -1);
    EXPECT_FALSE(garden->slots[1].dirty);
    EXPECT_FALSE(garden->slots[2].dirty);
    // No gold or count goes with a save.
    EXPECT_EQ(queryInt("select gold from common"), 100);
    EXPECT_EQ(queryInt("select sum(qty) from pomvi"), 0);
}

TEST_F(ChildrenTableTest, TimesAreSavedToTheSecondAndAMissingTimeComesBackMissing)
{
    prepareDatabase();
    RetainRef<MainLayer> garden = constructGarden();
    // What goes into the slot and what comes back: 90.4 seconds after the start day is read as 90,
    // a whole 3600 stays as it is, and -1 stands for no time.
    const struct {
        double written;
        double read;
    } times[] = {
        {kGardenStartDay + 90.4 / kSecondsPerDay, kGardenStartDay + 90.0 / kSecondsPerDay},
        {kGardenStartDay + 3600.0 / kSecondsPerDay, kGardenStartDay + 3600.0 / kSecondsPerDay},
        {-1.0, -1.0},
    };
    ChildSlot& slot = garden->slots[4];
    slot.pomvi = 2;
    slot.x = 17;
    slot.y = 123;
    slot.born_time = times[0].written;
    slot.tired_time = times[1].written;
    slot.unko_time = times[2].written;
    slot.born_state = 2;
    slot.dirty = true;
    ASSERT_TRUE(garden->saveChildren());
    // The reference slot points into the garden let go here, so the checks below use times[] and
    // literals instead.
    garden = constructGarden();
    const ChildSlot& read = garden->slots[4];
    EXPECT_EQ(read.pomvi, 2);
    EXPECT_EQ(read.x, 17);
    EXPECT_EQ(read.y, 123);
    // The tolerance is in days: 1e-9 is under a tenth of a millisecond, while the 0.4 seconds cut
    // off are about 4.6e-6 and would fail.
    EXPECT_NEAR(read.born_time, times[0].read, 1e-9);
    EXPECT_NEAR(read.tired_time, times[1].read, 1e-9);
    EXPECT_DOUBLE_EQ(read.unko_time, times[2].read);
    EXPECT_EQ(read.born_state, 2);
    // Looks at the column itself, since a slot reading -1 could also come from a stored -1.
    EXPECT_EQ(queryInt("select count(*) from children where key = 4 and unko_time is null"), 1);
}

TEST_F(ChildrenTableTest, ClearingASlotLetsItsCreatureGoAndAnUnknownCreatureChangesNothing)
{
    prepareDatabase();
    RetainRef<MainLayer> garden = constructGarden();
    Pomvi* held = new PomviFA(1, Pomvi::kMotionImpassive);
    garden->children[3] = held;
    // The slot holds its own reference now, so the one from new is given up and removing the
    // creature can free it.
    held->release();
    // Same kind and motion as the held one, so the removal has to go by the object and not by what
    // it looks like.
    Pomvi* stranger = new PomviFA(1, Pomvi::kMotionImpassive);
    garden->removeChildByPomvi(stranger);
    EXPECT_EQ(garden->children[3].get(), held);
    EXPECT_EQ(garden->slots[3].pomvi, 3);
    EXPECT_FALSE(garden->slots[3].dirty);
    stranger->release();

    garden->removeChildByPomvi(held);
    EXPECT_FALSE(garden->children[3]);
    EXPECT_EQ(garden->slots[3].pomvi, -1);
    // The emptied slot is marked, so that the next save carries the change to its row.
    EXPECT_TRUE(garden->slots[3].dirty);
    EXPECT_DOUBLE_EQ(garden->slots[3].born_time, kGardenStartDay) << "times stay until a birth is planned";
}

}  // namespace
}  // namespace gx::test
