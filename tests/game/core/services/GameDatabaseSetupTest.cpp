#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/services/CarryNote.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/services/gameStatements.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace gx::test {
namespace {

class GameDatabaseSetupTest : public GameStateTest {
protected:
    // Master data with a "fullad" table of three placements.
    static picojson::value masterData()
    {
        picojson::value config;
        const std::string error = picojson::parse(config,
            R"({"fullad": [{"name": "top", "times": 1}, {"name": "ship", "times": 3}, {"name": "full", "times": 2}]})");
        EXPECT_TRUE(error.empty()) << error;
        return config;
    }
    static void startUp()
    {
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(masterData()));
    }
    static int rowCount(const char* table)
    {
        return queryInt((std::string("select count(*) from ") + table).c_str());
    }
};

TEST_F(GameDatabaseSetupTest, FirstLaunchWritesTheStartingRows)
{
    startUp();
    SqlStatement common("select pomvi1, pomvi2, garden, gohan, gohan_state, gold, volume, boot, tutorial, "
                        "julianday(install_time) installed, gohan_begin_time = '' begin_empty from common");
    ASSERT_TRUE(common.step());
    const struct {
        const char* column;
        int value;
    } expected[] = {{"pomvi1", 0}, {"pomvi2", 3}, {"garden", 0}, {"gohan", 0}, {"gohan_state", 0}, {"gold", 0},
        {"volume", 100}, {"boot", 0}, {"tutorial", 0}, {"begin_empty", 1}};
    for (const auto& column : expected) {
        EXPECT_EQ(common.getInt(column.column), column.value) << column.column;
    }
    EXPECT_DOUBLE_EQ(common.getDouble("installed"), kTestJulianDay);

    EXPECT_EQ(rowCount("common"), 1);
    EXPECT_EQ(queryInt("select qty from garden where key = 0"), 1);
    EXPECT_EQ(rowCount("garden"), 1);
    EXPECT_EQ(queryInt("select count(*) from pomvi where key in (0, 1, 2, 3) and qty = 0 and new = 0"), 4);
    EXPECT_EQ(rowCount("pomvi"), 4);
    EXPECT_EQ(queryInt("select count(*) from fullad where key in (0, 1, 2) and times = 0"), 3);
    EXPECT_EQ(rowCount("fullad"), 3);
    EXPECT_EQ(rowCount("children"), 0);
    EXPECT_EQ(rowCount("gohan"), 0);
}

TEST_F(GameDatabaseSetupTest, ALaterStartWritesNoFirstLaunchRows)
{
    startUp();
    ASSERT_TRUE(run("update common set gold = 250;"));
    ASSERT_TRUE(run("delete from garden;"));
    ASSERT_TRUE(run("delete from pomvi;"));
    startUp();
    EXPECT_EQ(rowCount("common"), 1);
    EXPECT_EQ(queryInt("select gold from common"), 250);
    EXPECT_EQ(rowCount("garden"), 0);
    EXPECT_EQ(rowCount("pomvi"), 0);
}

TEST_F(GameDatabaseSetupTest, ADeletedDatabaseFileIsMadeAgainWithTheStartingRows)
{
    startUp();
    ASSERT_TRUE(run("update common set gold = 250;"));
    Common* common = Common::getInstance();
    std::filesystem::remove(databasePath());
    ASSERT_TRUE(common->database.reopen());
    startUp();
    EXPECT_EQ(queryInt("select gold from common"), 0);
    EXPECT_EQ(rowCount("pomvi"), 4);
}

TEST_F(GameDatabaseSetupTest, AFailedFirstLaunchInsertWritesNoneOfTheRows)
{
    ASSERT_TRUE(createGameTables());
    // A garden row already there makes the garden insert fail after the common row went in.
    ASSERT_TRUE(run("insert into garden(key, qty) values(0, 0);"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeFirstLaunchRows(masterData()));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: garden初期レコード作成に失敗\n"), std::string::npos);
    EXPECT_EQ(rowCount("common"), 0);
    EXPECT_EQ(rowCount("pomvi"), 0);

    // The next start tries again from the beginning.
    ASSERT_TRUE(run("delete from garden;"));
    EXPECT_TRUE(writeFirstLaunchRows(masterData()));
    EXPECT_EQ(rowCount("common"), 1);
}

TEST_F(GameDatabaseSetupTest, AnUnreadableCommonTableGetsNoFirstLaunchRows)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeFirstLaunchRows(masterData()));  // no tables made
    EXPECT_GE(countLogLines(testing::internal::GetCapturedStdout()), 1);
    ASSERT_TRUE(createGameTables());
    EXPECT_EQ(rowCount("common"), 0);
    EXPECT_EQ(rowCount("garden"), 0);
}

TEST_F(GameDatabaseSetupTest, EveryGameStatementPreparesOnTheSchema)
{
    startUp();
    const char* const statements[] = {sql::kSelectGardenState, sql::kSelectGohanProgress, sql::kClearGohan,
        sql::kSelectGohanEndTime, sql::kUpdateGohanServing, sql::kUpdateTutorialShown, sql::kUpdateGold,
        sql::kSelectGold, sql::kSelectGoldForGacha, sql::kUpdateGarden,
        sql::kSelectGarden, sql::kSelectGohanTimeLeft, sql::kChooseGohan, sql::kSelectParents, sql::kUpdateParents,
        sql::kSelectVolume, sql::kUpdateVolumeFull, sql::kUpdateVolume, sql::kSelectReviewState,
        sql::kCountReviewBoot, sql::kNeverAskReview, sql::kCountChildren, sql::kDeleteChildren,
        sql::kInsertWaitingChild, sql::kInsertEmptyChild, sql::kSelectChildren, sql::kUpdateChild,
        sql::kCountBornChildren, sql::kSumShipped, sql::kAddShipped, sql::kSelectFoundKind, sql::kInsertFoundKind,
        sql::kCountFoundKinds, sql::kSelectKindQty, sql::kUpdateKindQty, sql::kInsertDrawnKind, sql::kCountNewKinds,
        sql::kSelectKindsAndNew, sql::kClearNewKind, sql::kSelectKindQtyForDetail, sql::kSelectGohans,
        sql::kUpdateGohanQty, sql::kCountGohan, sql::kInsertGohan, sql::kSelectGohanQty, sql::kSelectGardens,
        sql::kSelectOwnedGardens, sql::kInsertGarden, sql::kSelectFullAdCount, sql::kInsertFullAdCount,
        sql::kUpdateFullAdCount, sql::kSelectNow, sql::kAddDrawnKind, sql::kUseUpGohan};
    for (const char* text : statements) {
        SqlStatement statement(text);
        EXPECT_TRUE(statement.isPrepared()) << text;
    }
}

TEST_F(GameDatabaseSetupTest, TimesAreStoredWithWholeSecondsAndMissingTimesReadAsMinusOne)
{
    startUp();
    const double fraction = 0.7 / kSecondsPerDay;
    {
        SqlStatement child(sql::kInsertWaitingChild);
        child.bindInt(0);
        child.bindInt(5);
        child.bindDouble(kTestJulianDay + fraction);
        child.bindInt(0);
        ASSERT_TRUE(child.execute());
    }
    {
        SqlStatement empty(sql::kInsertEmptyChild);
        empty.bindInt(1);
        empty.bindInt(0);
        ASSERT_TRUE(empty.execute());
    }
    SqlStatement load(sql::kSelectChildren);
    ASSERT_TRUE(load.step());
    EXPECT_EQ(load.getInt("pomvi"), 5);
    EXPECT_DOUBLE_EQ(load.getDouble("born_time"), kTestJulianDay);
    EXPECT_DOUBLE_EQ(load.getDouble("tired_time"), -1.0);
    ASSERT_TRUE(load.step());
    EXPECT_EQ(load.getInt("key"), 1);
    EXPECT_DOUBLE_EQ(load.getDouble("born_time"), -1.0);
    EXPECT_FALSE(load.step());
}

TEST_F(GameDatabaseSetupTest, TheGameClockIsTheDatabaseClock)
{
    Common* common = Common::getInstance();
    EXPECT_DOUBLE_EQ(common->getJulianNow().value_or(-1.0), kTestJulianDay);
    SqlTestClock::setJulianDay(kTestJulianDay + 0.5);
    EXPECT_DOUBLE_EQ(common->getJulianNow().value_or(-1.0), kTestJulianDay + 0.5);
}

// Start-up over a played save whose tables are as this version makes them, or missing, or of
// another shape.
class GameTableCheckTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    }
    struct Expected {
        std::string query;
        int value;
    };
    static void writeChangedSave(const char* change)
    {
        ASSERT_TRUE(Common::getInstance()->database.reopen());
        writePlayedSave(Common::getInstance()->config);
        ASSERT_TRUE(runScript(change)) << change;
        ASSERT_TRUE(Common::getInstance()->database.reopen());
    }
    static std::string startAgain()
    {
        NativeAccessObjC::getInstance()->requestLog().clear();
        testing::internal::CaptureStdout();
        openAsNextRun();
        startUpOnSave();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(GameTableCheckTest, ASaveMadeByThisVersionIsLeftAloneAtEveryStart)
{
    writePlayedSave(Common::getInstance()->config);
    for (int run = 1; run <= 3; ++run) {
        const std::string output = startAgain();
        EXPECT_EQ(output, "") << "start " << run;
        EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << "start " << run;
        EXPECT_EQ(Common::getInstance()->database.damagedFileKeptAs(), "") << "start " << run;
        EXPECT_FALSE(std::filesystem::exists(databasePath() + ".damaged")) << "start " << run;
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << "start " << run;
        EXPECT_EQ(queryInt("select count(*) from children"), PlayedSave::kChildren) << "start " << run;
        EXPECT_EQ(queryInt("select count(*) from pomvi"), 6) << "start " << run;
    }
}

TEST_F(GameTableCheckTest, AMissingTableIsMadeAgainWithItsFirstRowsAndThePlayerToldWhenItWasTheirs)
{
    const struct {
        const char* table;
        // What the player is told begins again; "" for nothing.
        const char* told;
        std::vector<Expected> expected;
    } cases[] = {
        {"common", "Missing, begun again: gold.",
            {{"select count(*) from common", 1}, {"select gold from common", 0}, {"select pomvi1 from common", 0},
                {"select pomvi2 from common", 3}, {"select tutorial from common", 0},
                {"select count(*) from pomvi", 6}, {"select count(*) from garden", 2}}},
        {"children", "Missing, begun again: children.", {{"select count(*) from children", 0}, {"select gold from common", PlayedSave::kGold}}},
        {"gohan", "Missing, begun again: foods.", {{"select count(*) from gohan", 0}, {"select gold from common", PlayedSave::kGold}}},
        {"garden", "Missing, begun again: gardens.",
            {{"select count(*) from garden", 1}, {"select qty from garden where key = 0", 1},
                {"select count(*) from pomvi", 6}}},
        {"pomvi", "Missing, begun again: book.",
            {{"select count(*) from pomvi", 4}, {"select count(*) from pomvi where key in (0, 1, 2, 3) and qty = 0", 4},
                {"select count(*) from gohan", 2}}},
        // The full-screen-ad counters are not the player's: made again without a word.
        {"fullad", "",
            {{"select count(*) from fullad where times = 0", 2}, {"select gold from common", PlayedSave::kGold}}},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave(("drop table " + std::string(c.table) + ";").c_str());
        const std::string output = startAgain();
        EXPECT_EQ(alertsShown(), *c.told != '\0' ? std::vector<std::string>{c.told} : std::vector<std::string>{})
            << c.table << output;
        EXPECT_NE(output.find("gameDatabase: tables missing or without their rows given their first rows again: " + std::string(c.table)),
            std::string::npos)
            << c.table << output;
        EXPECT_EQ(Common::getInstance()->database.damagedFileKeptAs(), "") << c.table << ": the save is kept in place";
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryInt(expected.query), expected.value) << c.table << ": " << expected.query;
        }
        const std::string second = startAgain();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << c.table << ": the next start finds nothing missing";
        EXPECT_EQ(second, "") << c.table;
    }
}

TEST_F(GameTableCheckTest, ATableTheGameNeverEmptiesFoundWithoutARowIsGivenItsFirstRowsAgainAndThePlayerTold)
{
    // As a start that ended between making a missing table and giving it its rows would leave it.
    const struct {
        const char* table;
        const char* told;
        std::vector<Expected> expected;
    } cases[] = {
        {"common", "Missing, begun again: gold.", {{"select count(*) from common", 1}, {"select gold from common", 0}, {"select count(*) from pomvi", 6},
                       {"select count(*) from garden", 2}}},
        {"garden", "Missing, begun again: gardens.", {{"select count(*) from garden", 1}, {"select qty from garden where key = 0", 1},
                       {"select gold from common", PlayedSave::kGold}, {"select count(*) from pomvi", 6}}},
        {"pomvi", "Missing, begun again: book.", {{"select count(*) from pomvi where key in (0, 1, 2, 3) and qty = 0", 4},
                      {"select count(*) from pomvi", 4}, {"select gold from common", PlayedSave::kGold},
                      {"select count(*) from garden", 2}}},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave(("delete from " + std::string(c.table) + ";").c_str());
        const std::string output = startAgain();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{c.told}) << c.table << output;
        EXPECT_NE(output.find("gameDatabase: tables missing or without their rows given their first rows again: " +
                              std::string(c.table) + "\n"),
            std::string::npos)
            << c.table << output;
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryInt(expected.query), expected.value) << c.table << ": " << expected.query;
        }
        EXPECT_EQ(startAgain(), "") << c.table << ": the next start finds nothing to give";
    }
    {
        CaseSave save;
        writeChangedSave("delete from common;");
        startAgain();
        ASSERT_TRUE(Gold::write(40, "the test's gold"));
        startAgain();
        EXPECT_EQ(queryInt("select gold from common"), 40) << "the gold is saved again, and kept";
    }

    // Other tables may rightly be empty (no food bought, no child placed): nothing is given or told.
    for (const char* table : {"gohan", "children", "fullad"}) {
        CaseSave other;
        writeChangedSave(("delete from " + std::string(table) + ";").c_str());
        EXPECT_EQ(startAgain(), "") << table;
        EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << table;
    }
}

// The common table made again from the game's own statement with a rule of its own added, holding
// the rows it held.
std::string commonWithACheck()
{
    std::string create = sql::kCreateCommon;
    create.replace(create.rfind(");"), 2, ", check (gold >= 0));");
    return "alter table common rename to common_t; " + create +
           " insert into common select * from common_t; drop table common_t;";
}

TEST_F(GameTableCheckTest, ATableOfAnotherShapeSetsTheWholeSaveAsideAndWhatReadsIsCarried)
{
    const std::string gold = "select gold from common";
    const struct {
        const char* name;
        std::string change;
        std::vector<Expected> expected;
        // What the player is told besides the damage: the parts of which only some were carried.
        std::vector<std::string> toldToo = {};
    } cases[] = {
        // Without the columns the game reads, the common row gives what it has, and the player
        // hears which of its parts begin again: those the lost columns held, not the whole row.
        {"common of one column", "drop table common; create table common(gold INTEGER); insert into common values(99);",
            {{gold, 99}, {"select pomvi1 from common", 0}, {"select count(*) from pomvi", 6},
                {"select qty from gohan where key = " + std::to_string(PlayedSave::kFoods[0][0]),
                    PlayedSave::kFoods[0][1]}},
            {"Begun again: parents and settings."}},
        {"common without one column", "alter table common drop column tutorial;",
            {{gold, PlayedSave::kGold}, {"select pomvi1 from common", PlayedSave::kParents[0]}},
            {"Begun again: some settings."}},
        {"common with its gold under another name", "alter table common rename column gold to coins;",
            {{gold, 0}, {"select pomvi1 from common", PlayedSave::kParents[0]}}, {"Begun again: coins."}},
        {"common without its second parent", "alter table common drop column pomvi2;",
            {{gold, PlayedSave::kGold}, {"select pomvi1 from common", PlayedSave::kParents[0]}},
            {"Begun again: some parents."}},
        // A row is nothing without its key, and a key alone holds nothing the player had.
        {"gohan without its counts", "alter table gohan drop column qty;",
            {{"select count(*) from gohan", 0}, {gold, PlayedSave::kGold}}, {"Begun again: foods."}},
        {"garden with its keys under another name", "alter table garden rename column key to id;",
            {{"select count(*) from garden where key != 0", 0}, {gold, PlayedSave::kGold}},
            {"Begun again: gardens."}},
        // Writes to a view, or into a table with a rule or a trigger of another's, do what the game
        // did not ask; what reads through them is carried.
        {"common as a view", "alter table common rename to common_t; create view common as select * from common_t;",
            {{gold, PlayedSave::kGold}, {"select pomvi2 from common", PlayedSave::kParents[1]}}},
        {"common with a check", commonWithACheck(), {{gold, PlayedSave::kGold}}},
        {"a trigger on children",
            "create trigger refuse before insert on children begin select raise(abort, 'refused'); end;",
            {{gold, PlayedSave::kGold}, {"select count(*) from children", 0}}},
        {"children", "drop table children; create table children(key INTEGER PRIMARY KEY, pomvi TEXT);",
            {{gold, PlayedSave::kGold}, {"select pomvi1 from common", PlayedSave::kParents[0]},
                {"select count(*) from children", 0}, {"select count(*) from pomvi", 6}}},
        // Numbers kept as texts read as the game's reads take them; keys the master data does not
        // know are left behind, and the player told that only some of the part came over.
        {"gohan", "drop table gohan; create table gohan(key TEXT PRIMARY KEY, qty INTEGER); insert into gohan values('1', 3), ('x', 1), ('1x', 2);",
            {{"select count(*) from gohan", 1}, {"select qty from gohan where key = 1", 3}, {gold, PlayedSave::kGold}},
            {"Begun again: some foods."}},
        {"gold as a text", "alter table common rename to common_t; create table common as select * from common_t; "
            "alter table common drop column gold; alter table common add column gold TEXT; "
            "update common set gold = (select cast(gold as text) from common_t); drop table common_t;",
            {{gold, PlayedSave::kGold}}},
        {"garden", "drop table garden; create table garden(key INTEGER, qty INTEGER); insert into garden values(0, 1), (2, 1), (9, 1);",
            {{"select count(*) from garden where qty > 0", 2}, {"select qty from garden where key = 2", 1}},
            {"Begun again: some gardens."}},
        // The kinds found are kept without their flag.
        {"pomvi", "drop table pomvi; create table pomvi(key INTEGER PRIMARY KEY, qty INTEGER); insert into pomvi values(7, 4);",
            {{"select count(*) from pomvi", 5}, {"select qty from pomvi where key = 7 and new = 0", 4}},
            {"Begun again: some book."}},
        // A count of another type is carried when it is a whole number.
        {"fullad", "drop table fullad; create table fullad(key INTEGER PRIMARY KEY, times REAL); insert into fullad values(1, 5);",
            {{"select times from fullad where key = 1", 5}, {gold, PlayedSave::kGold}}},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave(c.change.c_str());
        const std::string before = readFile(save.path());
        const std::string output = startAgain();
        const std::string kept = save.path() + ".damaged";
        EXPECT_EQ(readFile(kept), before) << c.name << ": kept byte for byte\n" << output;
        // Not damaged, and not told so.
        std::vector<std::string> told = {"Of another shape, kept as " + kept + "; the rest carried."};
        told.insert(told.end(), c.toldToo.begin(), c.toldToo.end());
        EXPECT_EQ(alertsShown(), told) << c.name << output;
        EXPECT_TRUE(passesIntegrityCheck(save.path())) << c.name;
        EXPECT_EQ(output.find("ended before carrying"), std::string::npos) << c.name << ": set aside in this run\n"
                                                                           << output;
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryInt(expected.query), expected.value) << c.name << ": " << expected.query << "\n" << output;
        }
        const std::string second = startAgain();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << c.name << ": the new save is the game's own";
        EXPECT_EQ(readFile(kept), before) << c.name;
    }
}

TEST_F(GameTableCheckTest, ASaveCutShortIsSetAsideAndWhatItsPagesStillHoldIsCarried)
{
    CaseSave save;
    // Pages given back when the table is dropped lie free at the end of the file.
    writeChangedSave("create table filler(bytes BLOB); insert into filler select zeroblob(4000) from "
                     "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 20) select i from n); "
                     "drop table filler;");
    const std::string whole = readFile(save.path());
    // Cut in the free pages: SQLite refuses a file shorter than its header says, though every page
    // the game wrote is still there.
    std::filesystem::resize_file(save.path(), whole.size() - 8 * 4096);
    const std::string before = readFile(save.path());
    const std::string output = startAgain();
    const std::string kept = save.path() + ".damaged";
    EXPECT_EQ(readFile(kept), before) << "kept byte for byte\n" << output;
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"Damaged, kept as " + kept + "; the rest carried."}) << output;
    EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << output;
    EXPECT_EQ(queryInt("select pomvi1 from common"), PlayedSave::kParents[0]);
    EXPECT_EQ(readFile(kept), before);
}

TEST_F(GameTableCheckTest, ASaveThatIsALinkToItsOwnNameIsToldUnreadableAndNothingCarriedFromTheNewSave)
{
    CaseSave save;
    writeChangedSave("");
    std::filesystem::remove(save.path());
    std::filesystem::create_symlink("sqlite.db", save.path());
    const std::string output = startAgain();
    const std::string kept = save.path() + ".damaged";
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"Damaged, kept as " + kept + "; a new game."}) << output;
    EXPECT_NE(output.find("leads to the new save itself"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_symlink(kept)) << "the link is kept as it was";
    EXPECT_EQ(queryInt("select gold from common"), 0) << "a new game";
}

TEST_F(GameTableCheckTest, ARunEndedBetweenSettingTheSaveAsideAndTellingThePlayerCarriesAndTellsAtTheNextStart)
{
    const struct {
        const char* name;
        // What the run that set the save aside did to the new save before it ended.
        std::function<void(const std::string& newSave)> doneBeforeTheEnd;
    } cases[] = {
        {"ended as the save was set aside", [](const std::string&) {}},
        {"ended after the new save's first rows",
            [](const std::string&) {
                ASSERT_TRUE(createGameTables());
                ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
                ASSERT_TRUE(Common::getInstance()->database.reopen());
            }},
        // A disk too full for the first rows, yet not for the tables and a counter the run's play
        // wrote: what the new save lacks is the carry's to fill, not a part the player lost.
        {"ended after the new save's tables and some play, without its first rows",
            [](const std::string&) {
                ASSERT_TRUE(createGameTables());
                Common::getInstance()->countFullAd(0);
                ASSERT_TRUE(Common::getInstance()->database.reopen());
            }},
        // Carried into already: carried again, the same rows, and the player told at last.
        {"ended after the carry, before the player was told",
            [](const std::string&) {
                ASSERT_TRUE(prepareGameDatabase(Common::getInstance()->config).carried);
                ASSERT_TRUE(Common::getInstance()->database.reopen());
            }},
        // Set aside in its turn; what is carried is still the player's save.
        {"ended leaving the new save damaged",
            [](const std::string& newSave) { std::ofstream(newSave, std::ios::binary) << std::string(4096, 'x'); }},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave("");
        ASSERT_TRUE(damageRootPage(save.path(), "children"));
        const std::string before = readFile(save.path());
        const std::string kept = save.path() + ".damaged";
        const std::string note = save.path() + CarryNote::kSuffix;
        // The run that sets the save aside, and ends before start-up carries from it.
        openAsNextRun();
        ASSERT_EQ(readFile(kept), before) << c.name;
        ASSERT_TRUE(std::filesystem::exists(note)) << c.name;
        c.doneBeforeTheEnd(save.path());

        const std::string output = startAgain();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{"Damaged, kept as " + kept + "; the rest carried."})
            << c.name << output;
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << c.name << output;
        EXPECT_EQ(queryInt("select pomvi1 from common"), PlayedSave::kParents[0]) << c.name;
        EXPECT_EQ(queryInt("select count(*) from pomvi"), 6) << c.name;
        EXPECT_EQ(readFile(kept), before) << c.name << ": kept byte for byte";
        EXPECT_FALSE(std::filesystem::exists(note)) << c.name << ": the carry is done";

        // Carried once: what is played after it is never carried over again, nor set aside.
        ASSERT_TRUE(Gold::write(40, "the test's gold"));
        const auto entries = [&save] {
            const std::filesystem::directory_iterator all(save.directory.path());
            return std::distance(std::filesystem::begin(all), std::filesystem::end(all));
        };
        const auto entriesBefore = entries();
        const std::string second = startAgain();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << c.name << second;
        EXPECT_EQ(queryInt("select gold from common"), 40) << c.name;
        EXPECT_EQ(entries(), entriesBefore) << c.name << second;
    }
}

TEST_F(GameTableCheckTest, ACarryTheNewSaveCannotTakeIsLeftToTheNextStart)
{
    CaseSave save;
    writeChangedSave("");
    ASSERT_TRUE(damageRootPage(save.path(), "children"));
    const std::string note = save.path() + CarryNote::kSuffix;
    {
        // Smaller than a save: the new one can hold none of it.
        const ScopedFileSizeLimit full(4096);
        const std::string output = startAgain();
        EXPECT_FALSE(Common::getInstance()->database.canSave()) << output;
        EXPECT_TRUE(std::filesystem::exists(note)) << output;
        // Not a new game: the carry waits for a start that can save.
        EXPECT_EQ(alertsShown(),
            (std::vector<std::string>{"Damaged, kept as " + save.path() + ".damaged; carried later.", "Disk full."}))
            << output;
    }
    const std::string output = startAgain();
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"Damaged, kept as " + save.path() + ".damaged; the rest carried."})
        << output;
    EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << output;
    EXPECT_FALSE(std::filesystem::exists(note));
}

// A start that cannot write what the save lacks for want of space (a first start: every table and
// its first rows; a played save: a table missing) tells the player the disk is full. Once space is
// freed, the first action that asks whether it can save writes them before it goes on, so that what
// the player does from then on is kept, and a second start finds nothing missing.
TEST_F(GameTableCheckTest, WhatAStartOnAFullDiskCouldNotWriteIsWrittenOnceSpaceIsFreed)
{
    const struct {
        const char* name;
        // The played save is changed so before the start; null for a first start, without a save.
        const char* change;
        std::vector<std::string> told;
        std::vector<Expected> expected;
    } cases[] = {
        {"a first start", nullptr, {"MESSAGE_SAVE_DISK_FULL"},
            {{"select count(*) from common", 1}, {"select gold from common", 40}, {"select pomvi2 from common", 3},
                {"select count(*) from pomvi", 4}, {"select count(*) from garden", 1}, {"select count(*) from fullad", 2}}},
        {"a played save without its foods' table", "drop table gohan;",
            {"Missing, begun again: foods.", "MESSAGE_SAVE_DISK_FULL"},
            {{"select count(*) from gohan", 0}, {"select gold from common", 40}, {"select count(*) from pomvi", 6},
                {"select count(*) from children", PlayedSave::kChildren}}},
    };
    SqlDatabase& database = Common::getInstance()->database;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaseSave save;
        if (c.change != nullptr) {
            writeChangedSave(c.change);
        }
        std::string output;
        {
            // No file may grow: nothing can be written.
            const ScopedFileSizeLimit full(0);
            output = startAgain();
        }
        EXPECT_EQ(alertsShown(), c.told) << output;
        EXPECT_FALSE(database.canSave());
        testing::internal::CaptureStdout();
        EXPECT_TRUE(database.canSaveNow()) << "space freed";
        const bool goldKept = Gold::write(40, "the test's gold");
        output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(goldKept) << output;
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryFileInt(save.path(), expected.query), expected.value) << expected.query << "\n" << output;
        }
        EXPECT_EQ(startAgain(), "") << "the next start finds nothing missing";
        EXPECT_EQ(alertsShown(), std::vector<std::string>{});
    }
}

// The note says why the save was set aside, so a start that carries for a run that ended tells
// the player the same as that run would have: a save of another shape is not called damaged.
TEST_F(GameTableCheckTest, ACarryResumedForASaveOfAnotherShapeIsToldAsSuch)
{
    CaseSave save;
    writeChangedSave("alter table common drop column tutorial;");
    const std::string kept = save.path() + ".damaged";
    // The run that sets it aside and carries, and ends before it tells the player.
    openAsNextRun();
    prepareGameDatabase(Common::getInstance()->config);
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(readFile(save.path() + CarryNote::kSuffix), "sqlite.db.damaged\nother shape\n");

    const std::string output = startAgain();
    EXPECT_EQ(alertsShown(), (std::vector<std::string>{"Of another shape, kept as " + kept + "; the rest carried.",
                                 "Begun again: some settings."}))
        << output;
    EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << output;
}

// A kill while the note was being written leaves its temporary file: the next start removes it,
// and nothing else of the directory.
TEST_F(GameTableCheckTest, TheTemporaryFileOfANoteAKilledStartLeftIsRemovedAtTheNextStart)
{
    CaseSave save;
    writeChangedSave("");
    const std::string note = save.path() + CarryNote::kSuffix;
    const struct {
        std::string name;
        bool removed;
    } left[] = {
        {note + ".q7Zk2A", true},
        // Not of the names such a write makes, or no file: not the game's to remove.
        {note + ".q7Zk2", false},
        {note + ".q7Zk2A.x", false},
        {note + ".q7-k2A", false},
        {note + "Xq7Zk2A", false},
    };
    for (const auto& file : left) {
        std::ofstream(file.name) << "sqlite.db.dam";
    }
    std::filesystem::create_directory(note + ".Dir9zz");
    const std::string output = startAgain();
    for (const auto& file : left) {
        EXPECT_EQ(std::filesystem::exists(file.name), !file.removed) << file.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(note + ".Dir9zz"));
    EXPECT_EQ(output, "gx: files: removed 1 temporary file(s) of " + note + " that an earlier run left\n");
    EXPECT_EQ(alertsShown(), std::vector<std::string>{});
    EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold);
}

// A copy of the save holding other gold, which a note followed where it must not be would carry.
void writeDecoy(const std::string& save, const std::string& decoy)
{
    std::filesystem::copy_file(save, decoy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(decoy.c_str(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, "update common set gold = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(connection);
}

TEST_F(GameTableCheckTest, ANoteOfACarryNamingNoDamagedFileOfTheSaveIsNotFollowed)
{
    const struct {
        const char* name;
        // The note's text; <dir> stands for the directory.
        const char* text;
        // Makes the note's name something other than a file of that text; null for a file.
        void (*make)(const std::string& note);
        const char* why;
        bool removed;
    } cases[] = {
        {"a damaged file that is not there", "sqlite.db.damaged-3\n", nullptr, "ended before", true},
        {"another file of the directory", "decoy.db\n", nullptr, "names no damaged file of the save", true},
        {"an absolute path", "<dir>decoy.db\n", nullptr, "names no damaged file of the save", true},
        {"a path through a damaged name", "sqlite.db.damaged/../decoy.db", nullptr,
            "names no damaged file of the save", true},
        {"a number that is no number", "sqlite.db.damaged-02", nullptr, "names no damaged file of the save", true},
        // Refused by the open, which says so, and left.
        {"a FIFO", "", [](const std::string& note) { ASSERT_EQ(mkfifo(note.c_str(), 0600), 0); },
            "is not a regular file", false},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave("");
        const std::string directory = save.directory.path();
        const std::string note = save.path() + CarryNote::kSuffix;
        // What each note would have carried, were it followed.
        writeDecoy(save.path(), directory + "decoy.db");
        writeDecoy(save.path(), directory + "sqlite.db.damaged-02");
        std::filesystem::create_directory(directory + "sqlite.db.damaged");
        if (c.make != nullptr) {
            c.make(note);
        } else {
            std::string text = c.text;
            const size_t at = text.find("<dir>");
            if (at != std::string::npos) {
                text.replace(at, 5, directory);
            }
            std::ofstream(note) << text;
        }
        std::string output;
        {
            const Watchdog guard(std::string("a start beside ") + c.name);
            output = startAgain();
        }
        EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << c.name << output;
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << c.name << output;
        EXPECT_EQ(countLogLines(output), 1) << c.name << output;
        EXPECT_NE(output.find(note + (c.removed ? " is not followed (" : " is not a regular file")), std::string::npos)
            << c.name << output;
        EXPECT_NE(output.find(c.why), std::string::npos) << c.name << output;
        EXPECT_EQ(output.find("SqlDatabase:"), std::string::npos) << c.name << output;
        struct stat status;
        EXPECT_EQ(lstat(note.c_str(), &status) != 0, c.removed) << c.name;
    }
}

// A damaged page may still read, giving rows the game cannot use (unknown keys, counts that are
// no counts) or values of the common row it cannot keep: those are left behind, and the player is
// told which of their parts came over only in part, not that everything was carried.
TEST_F(GameTableCheckTest, WhatADamagedTableLosesOnTheWayIsToldAsThePartItBelongedTo)
{
    // A gold of three bytes, 0x5a5a5a, that no other value of the common row holds.
    constexpr int kMarkedGold = 5921370;
    const struct {
        const char* table;
        // The bytes written over and those written, in the table's root page: empty for 8 bytes of
        // 0xff over the 36 bytes before the page's end, where its first rows lie.
        std::string from;
        std::string to;
        std::vector<std::string> told;
        std::vector<Expected> expected;
    } cases[] = {
        // Kinds of keys the master data does not know, counts and flags that are none: the two
        // kinds found are lost, the starting four come back.
        {"pomvi", "", "", {"Begun again: some book."}, {{"select count(*) from pomvi", 4}}},
        // With the children's page damaged too: the servings of food 1 (three, the byte after the
        // record's header) read as -1.
        {"gohan", std::string("\x04\x01\x03\x00\x01\x03", 6), std::string("\x04\x01\x03\x00\x01\xff", 6),
            {"Begun again: some foods."}, {{"select count(*) from gohan", 1}, {"select qty from gohan where key = 2", 1}}},
        // The one garden bought (key 2) owned as an empty blob, not once (the header's type 9).
        {"garden", std::string("\x03\x02\x03\x00\x09", 5), std::string("\x03\x02\x03\x00\x0c", 5),
            {"Begun again: some gardens."}, {{"select count(*) from garden where qty > 0", 1}}},
        // A gold below nothing is none: the gold begins again, the rest of the row is carried.
        {"common", "\x5a\x5a\x5a", "\xff\xff\xff", {"Begun again: coins."},
            {{"select gold from common", 0}, {"select pomvi1 from common", PlayedSave::kParents[0]}}},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave(("update common set gold = " + std::to_string(kMarkedGold) + ";").c_str());
        if (c.from.empty()) {
            const RootPage page = rootPageOf(save.path(), c.table);
            ASSERT_TRUE(writeAt(save.path(), page.offset + page.size - 36, std::string(8, '\xff'))) << c.table;
        } else {
            // A value that still reads, and damage elsewhere that has the save set aside.
            ASSERT_TRUE(changeInRootPage(save.path(), c.table, c.from, c.to)) << c.table;
            ASSERT_TRUE(damageRootPage(save.path(), "children")) << c.table;
        }
        const std::string output = startAgain();
        std::vector<std::string> told = {"Damaged, kept as " + save.path() + ".damaged; the rest carried."};
        told.insert(told.end(), c.told.begin(), c.told.end());
        EXPECT_EQ(alertsShown(), told) << c.table << output;
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryInt(expected.query), expected.value) << c.table << ": " << expected.query;
        }
    }
}

// A table damaged part-way reads up to its damage: the rows before it are the player's and are
// carried, the rest begins again, and the player is told that some of that part came over.
TEST_F(GameTableCheckTest, ATableDamagedPartWayCarriesTheRowsReadBeforeTheDamage)
{
    const struct {
        const char* table;
        const char* told;
        std::vector<Expected> expected;
    } cases[] = {
        // Kind 6 is the last row: the four starting kinds and kind 5 read before it.
        {"pomvi", "Begun again: some book.",
            {{"select count(*) from pomvi", 5}, {"select count(*) from pomvi where key = 5 and new = 1", 1}}},
        // Food 2 is the last row; food 1 and its servings read before it.
        {"gohan", "Begun again: some foods.",
            {{"select count(*) from gohan", 1}, {"select qty from gohan where key = 1", PlayedSave::kFoods[0][1]}}},
    };
    for (const auto& c : cases) {
        CaseSave save;
        writeChangedSave("");
        ASSERT_TRUE(damageLastRow(save.path(), c.table)) << c.table;
        const std::string output = startAgain();
        EXPECT_EQ(alertsShown(),
            (std::vector<std::string>{"Damaged, kept as " + save.path() + ".damaged; the rest carried.", c.told}))
            << c.table << output;
        EXPECT_NE(output.find(std::string("SaveCarry: ") + c.table + " cannot be read past its first "),
            std::string::npos)
            << c.table << output;
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryInt(expected.query), expected.value) << c.table << ": " << expected.query << output;
        }
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << c.table << ": the rest carried whole";
    }
}

// Set aside without its note, a damaged save would be lost to a start that ends before the carry,
// or whose disk cannot take it: the next start would take the new save for the player's. So a save
// whose note cannot be written stays where it is, byte for byte, the game cannot save meanwhile,
// and the first start that can write the note sets it aside and carries it.
TEST_F(GameTableCheckTest, ADamagedSaveWhoseCarryCannotBeNotedIsLeftAsItIsUntilAStartThatCan)
{
    // A full disk, then the note's name taken by each thing that is no file.
    std::vector<std::optional<NotAFileCase>> blocks = {std::nullopt};
    blocks.insert(blocks.end(), std::begin(kNotAFiles), std::end(kNotAFiles));
    for (const std::optional<NotAFileCase>& block : blocks) {
        const std::string name = block ? std::string("the note's name taken by ") + block->name : "a full disk";
        CaseSave save;
        writeChangedSave("");
        ASSERT_TRUE(damageRootPage(save.path(), "children"));
        const std::string before = readFile(save.path());
        const std::string kept = save.path() + ".damaged";
        const std::string note = save.path() + CarryNote::kSuffix;
        std::string output;
        {
            // Any note is larger than this: its write fails as on a full disk, and so does the
            // capture of the log.
            std::optional<ScopedFileSizeLimit> full;
            if (block) {
                ASSERT_TRUE(makeNotAFile(note, block->kind)) << name;
            } else {
                full.emplace(8);
            }
            const Watchdog guard("a start beside " + name);
            output = startAgain();
            EXPECT_EQ(alertsShown(), std::vector<std::string>{"Damaged, left as it is; carried later."}) << name << output;
            EXPECT_FALSE(Common::getInstance()->database.canSave()) << name;
        }
        EXPECT_TRUE(!block || output.find("it is left as it is, since the note of its carry cannot be written") !=
                                  std::string::npos)
            << name << output;
        if (block) {
            removeNotAFile(note);
        }
        EXPECT_EQ(readFile(save.path()), before) << name << ": left byte for byte\n" << output;
        EXPECT_FALSE(std::filesystem::exists(kept)) << name << ": not set aside";

        // The first start that can note it carries it, and tells.
        const std::string second = startAgain();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{"Damaged, kept as " + kept + "; the rest carried."})
            << name << second;
        EXPECT_EQ(readFile(kept), before) << name;
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << name << second;
        EXPECT_EQ(queryInt("select count(*) from pomvi"), 6) << name;
        EXPECT_TRUE(Common::getInstance()->database.canSave()) << name;
    }
}

}  // namespace
}  // namespace gx::test
