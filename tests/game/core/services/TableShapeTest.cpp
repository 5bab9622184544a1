// A table's shape against the one it is created with, and the mending of a table of another shape:
// moved aside within the file under a free name, never dropped, made again and given what its
// copy keeps of the old rows.
#include "game/core/services/TableShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/services/SqlTransaction.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"

namespace gx::test {
namespace {

using TableShapeTest = GameStateTest;

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS kept(key INTEGER PRIMARY KEY, note TEXT);";

TEST_F(TableShapeTest, ATableIsComparedWithTheShapeItIsCreatedWith)
{
    const struct {
        const char* name;
        // What the file holds under the name; null for nothing.
        const char* made;
        TableShape::Match match;
    } cases[] = {
        {"the same", kCreate, TableShape::Match::Same},
        {"the same, written otherwise", "create table kept(key integer primary key, note text)", TableShape::Match::Same},
        // SQLite takes a column's name whatever its case: the game's statements read it as their own.
        {"the same, names in other letters", "CREATE TABLE kept(KEY INTEGER PRIMARY KEY, Note TEXT)",
            TableShape::Match::Same},
        {"missing", nullptr, TableShape::Match::Missing},
        {"another column", "create table kept(key INTEGER PRIMARY KEY, other TEXT)", TableShape::Match::Different},
        {"a column more", "create table kept(key INTEGER PRIMARY KEY, note TEXT, more TEXT)", TableShape::Match::Different},
        {"another type", "create table kept(key INTEGER PRIMARY KEY, note INTEGER)", TableShape::Match::Different},
        {"another primary key", "create table kept(key INTEGER, note TEXT PRIMARY KEY)", TableShape::Match::Different},
        // The same columns, but writes would not do what the game asks of them.
        {"a rule of its own", "create table kept(key INTEGER PRIMARY KEY, note TEXT check (note <> ''))",
            TableShape::Match::Different},
        {"a view", "create table other(key INTEGER PRIMARY KEY, note TEXT); create view kept as select * from other",
            TableShape::Match::Different},
        {"a trigger on it",
            "create table kept(key INTEGER PRIMARY KEY, note TEXT); create trigger never before insert on kept begin "
            "select raise(abort, 'no'); end",
            TableShape::Match::Different},
        // One that is unique refuses the game's writes; any other may fail them on its expression.
        {"an index of its own", "create table kept(key INTEGER PRIMARY KEY, note TEXT); create unique index one on "
            "kept(length(note))",
            TableShape::Match::Different},
        {"a plain index of its own",
            "create table kept(key INTEGER PRIMARY KEY, note TEXT); create index by_note on kept(note)",
            TableShape::Match::Different},
    };
    for (const auto& c : cases) {
        // Whichever the last case made: each fails on the other kind.
        for (const char* drop : {"drop view if exists kept;", "drop table if exists kept;", "drop table if exists other;"}) {
            runScript(drop);
        }
        if (c.made != nullptr) {
            ASSERT_TRUE(runScript(c.made)) << c.name;
        }
        EXPECT_EQ(TableShape::compare("kept", kCreate), c.match) << c.name;
    }
    // The indexes a definition makes for its unique columns are its own.
    constexpr const char* kUnique = "create table unique_notes(note TEXT UNIQUE, key TEXT PRIMARY KEY);";
    ASSERT_TRUE(run(kUnique));
    EXPECT_EQ(TableShape::compare("unique_notes", kUnique), TableShape::Match::Same);
    const TableColumns found = TableShape::columnsOf("unique_notes").value_or(TableColumns{});
    EXPECT_TRUE(TableShape::hasColumn(found, "NOTE")) << "whatever the letters";
    EXPECT_FALSE(TableShape::hasColumn(found, "notes"));
    // The name reaches SQLite bound, whatever it holds.
    ASSERT_TRUE(run("create table \"it's\"(a INTEGER);"));
    EXPECT_EQ(TableShape::compare("it's", "create table \"it's\"(a INTEGER);"), TableShape::Match::Same);
}

TEST_F(TableShapeTest, ATableOfAnotherShapeIsMovedAsideUnderAFreeNameAndMadeAgainWithWhatItsCopyKeeps)
{
    ASSERT_TRUE(run("create table kept_old(a INTEGER);"));
    ASSERT_TRUE(run("create table kept(key INTEGER, note TEXT, extra TEXT);"));
    ASSERT_TRUE(run("insert into kept values(1, 'one', 'x'), (2, 'two', 'y');"));
    std::string movedTo;
    std::vector<std::string> columns;
    const TableShape::CopyRows copy = [&](const std::string& moved, const TableColumns& old) {
        movedTo = moved;
        for (const ColumnShape& column : old) {
            columns.push_back(column.name + " " + column.type);
        }
        return run("insert into kept(key, note) select key, note from \"" + moved + "\" where key = 2;");
    };
    testing::internal::CaptureStdout();
    {
        SqlTransaction transaction;
        ASSERT_TRUE(TableShape::mend("kept", kCreate, copy));
        ASSERT_TRUE(transaction.commit());
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(output), 1) << output;
    EXPECT_EQ(movedTo, "kept_old_2") << "the first free name";
    EXPECT_EQ(columns, (std::vector<std::string>{"key INTEGER", "note TEXT", "extra TEXT"}));
    EXPECT_EQ(TableShape::compare("kept", kCreate), TableShape::Match::Same);
    EXPECT_EQ(queryInt("select count(*) from kept where key = 2 and note = 'two'"), 1);
    EXPECT_EQ(queryInt("select count(*) from kept"), 1);
    EXPECT_EQ(queryInt("select count(*) from kept_old_2"), 2) << "the old rows are all kept";
    EXPECT_EQ(queryInt("select count(*) from kept_old"), 0) << "a table of the free name's is left alone";

    // Of the right shape, or missing: nothing to copy.
    movedTo.clear();
    for (const char* before : {"insert into kept(key, note) values(3, 'three');", "drop table kept;"}) {
        ASSERT_TRUE(run(before));
        SqlTransaction transaction;
        EXPECT_TRUE(TableShape::mend("kept", kCreate, copy)) << before;
        EXPECT_TRUE(transaction.commit());
        EXPECT_EQ(movedTo, "") << before;
        EXPECT_EQ(TableShape::compare("kept", kCreate), TableShape::Match::Same) << before;
    }
    EXPECT_EQ(queryInt("select count(*) from kept"), 0) << "a missing table is made empty";
}

TEST_F(TableShapeTest, AViewIsReplacedAndATableWithATriggerOrAnIndexIsMovedAsideWithItWhateverNamesAreTaken)
{
    const TableShape::CopyRows copyAll = [](const std::string& moved, const TableColumns&) {
        return run("insert into kept(key, note) select key, note from \"" + moved + "\";");
    };
    const auto mendKept = [&copyAll] {
        SqlTransaction transaction;
        return TableShape::mend("kept", kCreate, copyAll) && transaction.commit() &&
               TableShape::compare("kept", kCreate) == TableShape::Match::Same;
    };
    // The table takes the view's place, with the rows it showed.
    ASSERT_TRUE(runScript("create table other(key INTEGER PRIMARY KEY, note TEXT); insert into other values(1, 'a');"
                          "create view kept as select * from other;"));
    ASSERT_TRUE(mendKept());
    EXPECT_EQ(queryInt("select count(*) from sqlite_master where type = 'view'"), 0);
    EXPECT_EQ(queryInt("select count(*) from other"), 1) << "what the view showed is left where it was";

    // Every name the moved table could take up to far past any fixed limit is taken: one is still free.
    for (int number = 1; number <= 120; ++number) {
        const std::string name = number == 1 ? "kept_old" : "kept_old_" + std::to_string(number);
        ASSERT_TRUE(run("create table \"" + name + "\"(a INTEGER);"));
    }
    ASSERT_TRUE(runScript("insert into kept values(2, 'b'); create trigger never before insert on kept begin "
                          "select raise(abort, 'no'); end;"));
    ASSERT_TRUE(mendKept());
    EXPECT_TRUE(run("insert into kept values(3, 'c');")) << "the trigger left with the old table";
    EXPECT_EQ(queryInt("select count(*) from kept"), 3) << "the row of the view, the row of the table, the new row";
    EXPECT_EQ(queryInt("select count(*) from sqlite_master where type = 'trigger' and tbl_name = 'kept_old_121'"), 1);

    // An index that refuses the game's writes leaves with the table too.
    ASSERT_TRUE(run("create unique index one_note on kept(note);"));
    EXPECT_FALSE(run("insert into kept values(4, 'a');"));
    ASSERT_TRUE(mendKept());
    EXPECT_TRUE(run("insert into kept values(4, 'a');"));
    EXPECT_EQ(queryInt("select count(*) from kept"), 4);
    EXPECT_EQ(queryInt("select count(*) from sqlite_master where type = 'index' and tbl_name = 'kept_old_122'"), 1);
}

TEST_F(TableShapeTest, AMendedTableNeverGivesAnIdItsOldSelfGaveEvenPastAnInt)
{
    constexpr const char* kCounted = "CREATE TABLE IF NOT EXISTS counted(id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT);";
    ASSERT_TRUE(runScript("create table counted(id INTEGER PRIMARY KEY AUTOINCREMENT, other TEXT); "
                          "insert into counted values(5000000000, 'x'); delete from counted;"));
    {
        SqlTransaction transaction;
        ASSERT_TRUE(TableShape::mend("counted", kCounted, [](const std::string&, const TableColumns&) { return true; }));
        ASSERT_TRUE(transaction.commit());
    }
    ASSERT_TRUE(run("insert into counted(note) values('new');"));
    EXPECT_EQ(queryInt("select id > 5000000000 from counted"), 1);
}

}  // namespace
}  // namespace gx::test
