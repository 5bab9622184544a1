#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/services/gameStatements.h"
#include "tests/game/core/services/GameStateTestSupport.h"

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
        sql::kSelectGold, sql::kSelectGoldForGacha, sql::kSubtractGold, sql::kAddGold, sql::kUpdateGarden,
        sql::kSelectGarden, sql::kSelectGohanTimeLeft, sql::kChooseGohan, sql::kSelectParents, sql::kUpdateParents,
        sql::kSelectVolume, sql::kUpdateVolumeFull, sql::kUpdateVolume, sql::kSelectReviewState,
        sql::kCountReviewBoot, sql::kNeverAskReview, sql::kCountChildren, sql::kDeleteChildren,
        sql::kInsertWaitingChild, sql::kInsertEmptyChild, sql::kSelectChildren, sql::kUpdateChild,
        sql::kCountBornChildren, sql::kSumShipped, sql::kAddShipped, sql::kSelectFoundKind, sql::kInsertFoundKind,
        sql::kCountFoundKinds, sql::kSelectKindQty, sql::kUpdateKindQty, sql::kInsertDrawnKind, sql::kCountNewKinds,
        sql::kSelectKindsAndNew, sql::kClearNewKind, sql::kSelectKindQtyForDetail, sql::kSelectGohans,
        sql::kUpdateGohanQty, sql::kCountGohan, sql::kInsertGohan, sql::kSelectGohanQty, sql::kSelectGardens,
        sql::kSelectOwnedGardens, sql::kInsertGarden, sql::kSelectFullAdCount, sql::kInsertFullAdCount,
        sql::kUpdateFullAdCount, sql::kSelectNow};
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
    EXPECT_DOUBLE_EQ(common->getJulianNow(), kTestJulianDay);
    SqlTestClock::setJulianDay(kTestJulianDay + 0.5);
    EXPECT_DOUBLE_EQ(common->getJulianNow(), kTestJulianDay + 0.5);
}

}  // namespace
}  // namespace gx::test
