#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "game/core/services/Common.h"
#include "game/core/services/SqlDatabase.h"
#include "game/core/services/SqlTransaction.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/Watchdog.h"

namespace gx::test {
namespace {

using SqlDatabaseTest = GameStateTest;

TEST_F(SqlDatabaseTest, CommonOpensTheDatabaseFileInTheDocumentsDirectory)
{
    EXPECT_TRUE(Common::getInstance()->database.isOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(databasePath()));
}

TEST_F(SqlDatabaseTest, ReopeningKeepsWhatWasWritten)
{
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    ASSERT_TRUE(run("insert into kept(value) values(42);"));
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    EXPECT_EQ(queryInt("select value from kept"), 42);
}

TEST_F(SqlDatabaseTest, AFlushFinalisesTheStatementsStillOpenAndTheWritesAreOnDisk)
{
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    ASSERT_TRUE(run("insert into kept(value) values(42), (43);"));
    SqlStatement written("update kept set value = value + 100 where value = 43;");
    ASSERT_TRUE(written.execute());
    SqlStatement reading("select value from kept order by value;");
    ASSERT_TRUE(reading.step());
    ASSERT_EQ(reading.getIntAt(0), 42);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(Common::getInstance()->database.reopen());
    EXPECT_FALSE(reading.step()) << "the rows left unread are gone with the flush";
    EXPECT_EQ(reading.getIntAt(0), SqlStatement::kMissingInt);
    EXPECT_FALSE(written.execute());
    const std::string output = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(written.bindText("late"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("gx: sqlError: used after a flush closed it: update kept"),
        std::string::npos)
        << "a text bind says so like the other uses";

    EXPECT_NE(output.find("gx: SqlDatabase: the flush ended a statement still reading: select value from kept"),
        std::string::npos);
    EXPECT_EQ(output.find("the flush ended a statement still reading: update"), std::string::npos)
        << "a finished statement is closed quietly";
    EXPECT_NE(output.find("gx: sqlError: used after a flush closed it: select value from kept"), std::string::npos);
    EXPECT_NE(output.find("gx: sqlError: used after a flush closed it: update kept"), std::string::npos);
    EXPECT_EQ(queryFileInt(databasePath(), "select sum(value) from kept"), 185);
    EXPECT_TRUE(run("insert into kept(value) values(1);")) << "the new connection writes";
    EXPECT_EQ(queryFileInt(databasePath(), "select count(*) from kept"), 3);
}

TEST_F(SqlDatabaseTest, AFlushInsideATransactionIsRefusedAndTheTransactionGoesOn)
{
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    SqlTransaction transaction;
    ASSERT_TRUE(run("insert into kept(value) values(7);"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Common::getInstance()->database.reopen());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: SqlDatabase: flush refused while a transaction is open"), std::string::npos);
    EXPECT_TRUE(transaction.commit());
    EXPECT_EQ(queryFileInt(databasePath(), "select value from kept"), 7);
    EXPECT_TRUE(Common::getInstance()->database.reopen());
}

TEST_F(SqlDatabaseTest, AFlushSQLiteRefusesIsReportedAndKeepsTheConnection)
{
    SqlDatabase& database = Common::getInstance()->database;
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    // A statement prepared behind the game's back keeps SQLite from closing the connection.
    sqlite3_stmt* foreign = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database.connection(), "select 1;", -1, &foreign, nullptr), SQLITE_OK);
    sqlite3* const connection = database.connection();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(database.reopen());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: SqlDatabase: cannot close the database"), std::string::npos);
    EXPECT_EQ(database.connection(), connection);
    EXPECT_TRUE(run("insert into kept(value) values(5);"));
    EXPECT_EQ(queryInt("select value from kept"), 5);
    sqlite3_finalize(foreign);
    EXPECT_TRUE(database.reopen());
}

using Problems = std::vector<SqlDatabase::Problem>;

// The bytes of a small database whose header has the byte at the offset changed.
std::string databaseWithHeaderByte(const std::string& scratch, size_t offset, char value)
{
    sqlite3* connection = nullptr;
    sqlite3_open(scratch.c_str(), &connection);
    sqlite3_exec(connection, "create table t(a); insert into t values(1);", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    std::string bytes = readFile(scratch);
    std::remove(scratch.c_str());
    if (bytes.size() > offset) {
        bytes[offset] = value;
    }
    return bytes;
}

TEST_F(SqlDatabaseTest, ADamagedFileIsKeptUntouchedBesideANewOne)
{
    const struct {
        const char* name;
        std::string contents;
        // Where it is kept: each goes beside the one before, never over it.
        const char* keptAs;
        const char* reason;
    } cases[] = {
        {"not a database", std::string(4096, 'x'), "sqlite.db.damaged", "file is not a database"},
        {"a damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f'), "sqlite.db.damaged-2",
            "file is not a database"},
        // SQLite answers it with a plain error, as it would a statement of the game's it refused.
        // (The schema format: the low byte of the four at 44, big-endian; SQLite's are 1 to 4.)
        {"a schema format SQLite does not know", databaseWithHeaderByte(documents.path() + "made.db", 47, 9),
            "sqlite.db.damaged-3", "unsupported file format"},
        // SQLite opens it only for reading, which is not the disk's doing. (The write version, at
        // 18: 1 for a journal, 2 for a WAL.)
        {"a write version SQLite does not know", databaseWithHeaderByte(documents.path() + "made.db", 18, 3),
            "sqlite.db.damaged-4", "its header names a write version SQLite does not know, so it opens only for reading"},
    };
    for (const auto& c : cases) {
        documents.write("sqlite.db", c.contents);
        SqlDatabase database;
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        testing::internal::CaptureStdout();
        ASSERT_TRUE(database.openDefault()) << c.name;
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string keptAs = documents.path() + c.keptAs;
        EXPECT_EQ(countLogLines(output), 1) << c.name << output;
        EXPECT_NE(output.find("gx: SqlDatabase: " + databasePath() + " cannot be read (" + c.reason + "); "
                              "kept untouched as " + keptAs + ", a new one is started"),
            std::string::npos)
            << c.name << output;
        EXPECT_EQ(database.damagedFileKeptAs(), keptAs) << c.name;
        EXPECT_EQ(told, Problems{SqlDatabase::Problem::DamagedFileSetAside}) << c.name;
        EXPECT_TRUE(database.canSave()) << c.name;
        EXPECT_EQ(readFile(keptAs), c.contents) << c.name;
        EXPECT_EQ(sqlite3_exec(database.connection(), "create table t(a); insert into t values(1);", nullptr, nullptr,
                      nullptr),
            SQLITE_OK)
            << c.name << ": the new one takes writes";
        EXPECT_EQ(queryFileInt(databasePath(), "select count(*) from t"), 1) << c.name;
        // As start-up does once it has carried: the next run has nothing left to carry.
        database.endCarry();
    }
    EXPECT_EQ(readFile(documents.path() + "sqlite.db.damaged"), cases[0].contents);
}

TEST_F(SqlDatabaseTest, ADamagedFileIsSetAsideHoweverManyDamagedFilesLieBesideIt)
{
    constexpr int kTakenNames = 150;
    documents.write("sqlite.db.damaged", "first");
    for (int number = 2; number <= kTakenNames; ++number) {
        documents.write("sqlite.db.damaged-" + std::to_string(number), std::to_string(number));
    }
    const std::string contents(4096, 'x');
    documents.write("sqlite.db", contents);
    SqlDatabase database;
    Problems told;
    database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
    testing::internal::CaptureStdout();
    EXPECT_TRUE(database.openDefault());
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string keptAs = databasePath() + ".damaged-151";
    EXPECT_EQ(database.damagedFileKeptAs(), keptAs) << output;
    EXPECT_EQ(told, Problems{SqlDatabase::Problem::DamagedFileSetAside}) << "never the full disk\n" << output;
    EXPECT_TRUE(database.canSave());
    EXPECT_TRUE(readFile(keptAs) == contents);
    EXPECT_EQ(readFile(databasePath() + ".damaged"), "first");
    EXPECT_EQ(readFile(databasePath() + ".damaged-150"), "150");
}

TEST_F(SqlDatabaseTest, AFileThatCannotBeOpenedIsTriedOncePerStartAndEveryStatementFails)
{
    // The documents directory would lie under a file: no database can be made there.
    documents.write("blocker", "");
    ScopedSetting uncreatable(GxFileUtilsIOS::kDataDirectorySetting, documents.path() + "blocker/data");
    SqlDatabase& database = Common::getInstance()->database;
    Problems told;
    database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(database.reopen());
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(queryInt("select 1"), -1);
    EXPECT_FALSE(run("create table t(a INTEGER);"));
    EXPECT_FALSE(Common::getInstance()->getJulianNow().has_value());
    EXPECT_FALSE(database.reopen()) << "a flush does not try again";
    const std::string output = testing::internal::GetCapturedStdout();
    database.setProblemHandler(nullptr);
    EXPECT_EQ(countOf(output, "cannot open"), 1) << output;
    EXPECT_NE(output.find("gx: SqlDatabase: cannot open " + documents.path() +
                          "blocker/data/sqlite.db: unable to open database file"),
        std::string::npos)
        << output;
    EXPECT_NE(output.find("gx: sqlError:select 1\n"), std::string::npos);
    EXPECT_NE(output.find("gx: sqlError:create table t(a INTEGER);\n"), std::string::npos);
    EXPECT_FALSE(database.canSave());
    EXPECT_EQ(told, Problems{SqlDatabase::Problem::CannotSave});
}

TEST_F(SqlDatabaseTest, ASaveThatCannotBeWrittenIsReadToldOnceAndKept)
{
    const struct {
        const char* name;
        // Made read-only, relative to the case's documents directory ("" for the directory).
        const char* readOnly;
        mode_t mode;
        const char* reason;
    } cases[] = {
        {"directory", "", 0555, "its directory cannot be written: Permission denied"},
        {"file", "sqlite.db", 0444, "the file is read-only"},
    };
    SqlDatabase& database = Common::getInstance()->database;
    for (const auto& c : cases) {
        // A directory of the case's own: each file has its problems once.
        const std::string directory = documents.path() + c.name + "/";
        ScopedSetting caseDirectory(GxFileUtilsIOS::kDataDirectorySetting, directory);
        ASSERT_TRUE(database.reopen()) << c.name;
        ASSERT_TRUE(run("create table kept(value INTEGER);")) << c.name;
        ASSERT_TRUE(run("insert into kept(value) values(42);")) << c.name;
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        {
            ScopedReadOnly readOnly(directory + c.readOnly, c.mode);
            testing::internal::CaptureStdout();
            EXPECT_TRUE(database.reopen()) << c.name << ": the save opens";
            EXPECT_EQ(queryInt("select value from kept"), 42) << c.name << ": and reads";
            EXPECT_FALSE(run("insert into kept(value) values(43);")) << c.name;
            EXPECT_FALSE(run("update kept set value = 44;")) << c.name;
            EXPECT_TRUE(database.reopen()) << c.name;
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(countOf(output, "gx: SqlDatabase:"), 1) << c.name << output;
            EXPECT_NE(output.find("gx: SqlDatabase: " + directory + "sqlite.db cannot be written (" + c.reason +
                                  "); the game cannot save"),
                std::string::npos)
                << c.name << output;
        }
        database.setProblemHandler(nullptr);
        EXPECT_FALSE(database.canSave()) << c.name;
        EXPECT_EQ(told, Problems{SqlDatabase::Problem::CannotSave}) << c.name << ": told once, not per statement";
        EXPECT_EQ(queryFileInt(directory + "sqlite.db", "select group_concat(value) from kept"), 42) << c.name;
    }
}

TEST_F(SqlDatabaseTest, AFullDiskIsToldOnceAndLosesNothingSaved)
{
    SqlDatabase& database = Common::getInstance()->database;
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    ASSERT_TRUE(run("insert into kept(value) values(1), (2), (3);"));
    Problems told;
    database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
    {
        // Smaller than the file already is: nothing more can be written.
        ScopedFileSizeLimit full(4096);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(run("insert into kept(value) select value + 10 from kept;"));
        EXPECT_FALSE(run("update kept set value = 0;"));
        {
            SqlTransaction transaction;
            run("delete from kept where value = 1;");
            run("insert into kept(value) values(99);");
            EXPECT_FALSE(transaction.commit());
        }
        EXPECT_TRUE(database.reopen());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(output, "gx: SqlDatabase: " + databasePath() + " cannot be saved: "), 1) << output;
    }
    database.setProblemHandler(nullptr);
    EXPECT_FALSE(database.canSave());
    EXPECT_EQ(told, Problems{SqlDatabase::Problem::DiskFull}) << "told once, not per statement";
    EXPECT_EQ(queryFileInt(databasePath(), "select sum(value) from kept"), 6) << "every row saved before is kept";
    EXPECT_EQ(queryFileInt(databasePath(), "select count(*) from kept"), 3);
}

// The table `kept` holding the row 1 on the file, and the problems told from now on noted in `told`.
void keepOneRowNotingProblems(Problems* told)
{
    SqlDatabase& database = Common::getInstance()->database;
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    ASSERT_TRUE(run("insert into kept(value) values(1);"));
    ASSERT_TRUE(database.reopen());
    database.setProblemHandler([told](SqlDatabase::Problem problem) { told->push_back(problem); });
}

// A full disk passes: the first write kept once space is freed ends it in the same run, whether the
// player's next action tries it (canSaveNow) or any other write of the game makes it; while it
// holds, canSaveNow tries and fails without a word more, and a disk that fills again is told again.
TEST_F(SqlDatabaseTest, AFullDiskEndsWithTheFirstWriteKeptOnceSpaceIsFreedAndIsToldAgainWhenItComesBack)
{
    SqlDatabase& database = Common::getInstance()->database;
    Problems told;
    keepOneRowNotingProblems(&told);
    const struct {
        const char* name;
        bool (*write)();
    } freed[] = {
        {"the player's next action", [] { return Common::getInstance()->database.canSaveNow(); }},
        {"a write of the game", [] { return run("insert into kept(value) values(20);"); }},
    };
    std::string output;
    for (const auto& c : freed) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        {
            // Smaller than the file already is: nothing more can be written.
            ScopedFileSizeLimit full(4096);
            EXPECT_FALSE(run("insert into kept(value) values(10);"));
            EXPECT_FALSE(database.canSave());
            EXPECT_EQ(database.whyCannotSave(), SqlDatabase::Problem::DiskFull);
            EXPECT_FALSE(database.canSaveNow()) << "tried, and still full";
            EXPECT_FALSE(run("update kept set value = 0;"));
            EXPECT_TRUE(database.reopen()) << "a flush writes nothing";
            EXPECT_FALSE(database.canSaveNow());
            // Rows written again as they were need no room, and their commit goes through: it
            // tells nothing of whether a write would be kept.
            EXPECT_TRUE(run("update kept set value = value;"));
            EXPECT_TRUE(run("begin immediate;"));
            EXPECT_TRUE(run("update kept set value = 1 where value = 1;"));
            EXPECT_TRUE(run("commit;"));
            EXPECT_FALSE(database.canSave()) << "a commit that wrote nothing ends nothing";
            EXPECT_FALSE(run("insert into kept(value) values(10);"));
        }
        EXPECT_FALSE(database.canSave()) << "until a write is kept";
        EXPECT_TRUE(c.write());
        EXPECT_TRUE(database.canSave());
        EXPECT_TRUE(database.canSaveNow());
        EXPECT_TRUE(run("insert into kept(value) values(3);")) << "the player's writes work again";
        output += testing::internal::GetCapturedStdout();
    }
    database.setProblemHandler(nullptr);
    EXPECT_EQ(told, (Problems{SqlDatabase::Problem::DiskFull, SqlDatabase::Problem::DiskFull}))
        << "once each time it came\n" << output;
    EXPECT_EQ(countOf(output, "gx: SqlDatabase: " + databasePath() + " cannot be saved: "), 2) << output;
    EXPECT_EQ(countOf(output, "gx: SqlDatabase: " + databasePath() + " is written again; the game can save"), 2)
        << output;
    // A failure is logged once while it lasts, and again when it comes back with the next problem.
    EXPECT_EQ(countOf(output, "gx: sqlError:insert into kept(value) values(10);: "), 2) << output;
    EXPECT_EQ(countOf(output, "gx: sqlError:pragma user_version (the write that tells whether the save can be "
                              "written): "),
        2)
        << output;
    EXPECT_EQ(queryFileInt(databasePath(), "select sum(value) from kept"), 27) << "1, then 3, then 20 and 3";
    EXPECT_EQ(queryFileInt(databasePath(), "select count(*) from kept where value in (0, 10)"), 0);
    EXPECT_EQ(queryFileInt(databasePath(), "pragma user_version"), 0) << "the write tried changes nothing";
}

// A disk with room left for the test write (one page written again) but not for any real write (its
// row's page as well): each action the player tries passes the test write, and its own write fails.
// That is one full disk, told once; it ends when a write of the game is kept, not when the test
// write is, which would tell it again at every action while the disk stays as full as it was.
TEST_F(SqlDatabaseTest, ADiskWithRoomOnlyForTheTestWriteIsToldOnceUntilARealWriteIsKept)
{
    SqlDatabase& database = Common::getInstance()->database;
    Problems told;
    keepOneRowNotingProblems(&told);
    testing::internal::CaptureStdout();
    {
        // Room for the journal of one page written again, not for that of a row's page as well.
        ScopedJournalRoom nearlyFull(kOnePageJournal);
        EXPECT_FALSE(run("update kept set value = value + 10;"));
        for (int action = 0; action < 3; ++action) {
            SCOPED_TRACE(action);
            EXPECT_TRUE(database.canSaveNow()) << "the test write has room";
            EXPECT_FALSE(run("update kept set value = value + 10;"));
            EXPECT_FALSE(database.canSave());
        }
    }
    EXPECT_TRUE(database.canSaveNow());
    EXPECT_TRUE(run("update kept set value = value + 1;"));
    EXPECT_TRUE(database.canSave());
    const std::string output = testing::internal::GetCapturedStdout();
    database.setProblemHandler(nullptr);
    EXPECT_EQ(told, Problems{SqlDatabase::Problem::DiskFull}) << "told once while the disk stayed full\n" << output;
    EXPECT_EQ(countOf(output, "gx: SqlDatabase: " + databasePath() + " cannot be saved: "), 1) << output;
    EXPECT_EQ(countOf(output, "gx: SqlDatabase: " + databasePath() + " is written again; the game can save"), 1)
        << output;
    EXPECT_EQ(queryFileInt(databasePath(), "select value from kept"), 2);
}

// A problem that lasts the run is not ended by space freed nor by a write tried: canSaveNow tries
// none, tells nothing more, and the file is not written.
TEST_F(SqlDatabaseTest, AProblemThatLastsTheRunStandsOverAFullDiskOnceSpaceIsFreed)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    for (const UnsavedRunCase& c : kUnsavedRuns) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        const std::string path = sqlite3_db_filename(database.connection(), "main");
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        testing::internal::CaptureStdout();
        {
            ScopedFileSizeLimit full(4096);
            EXPECT_FALSE(run("update common set gold = 5"));
        }
        stopSaving(c.how);
        const std::string before = readFile(path);
        EXPECT_FALSE(database.canSaveNow());
        EXPECT_FALSE(database.canSaveNow());
        EXPECT_FALSE(run("update common set gold = 6"));
        const std::string output = testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        EXPECT_FALSE(database.canSave());
        EXPECT_FALSE(SqlDatabase::passes(database.whyCannotSave()));
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), SqlDatabase::Problem::DiskFull);
        EXPECT_EQ(told.size(), 2u) << "the full disk, then the lasting problem, and nothing after it\n" << output;
        EXPECT_TRUE(readFile(path) == before) << "not written";
        EXPECT_EQ(countOf(output, "is written again"), 0) << output;
    }
}

TEST_F(SqlDatabaseTest, NoDocumentsDirectoryRefusesToOpen)
{
    ScopedSetting noDataDirectory(GxFileUtilsIOS::kDataDirectorySetting, std::nullopt);
    ScopedSetting noDataHome("XDG_DATA_HOME", std::nullopt);
    ScopedSetting noHome("HOME", std::nullopt);
    testing::internal::CaptureStdout();
    SqlDatabase database;
    EXPECT_FALSE(database.openDefault());
    EXPECT_GE(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_FALSE(std::filesystem::exists("sqlite.db"));
}

TEST_F(SqlDatabaseTest, ASaveDamagedInsideIsSetAsideAtTheFirstOpenOfARunOnly)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    writePlayedSave(Common::getInstance()->config);
    ASSERT_TRUE(damageRootPage(databasePath(), "children"));
    const std::string damaged = readFile(databasePath());
    SqlDatabase& database = Common::getInstance()->database;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(database.reopen());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a flush of this run does not check the file";
    EXPECT_EQ(database.damagedFileKeptAs(), "");

    testing::internal::CaptureStdout();
    openAsNextRun();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(output), 1) << output;
    EXPECT_NE(output.find("gx: SqlDatabase: " + databasePath() + " cannot be read (*** in database main *** "),
        std::string::npos)
        << output;
    EXPECT_NE(output.find("kept untouched as " + databasePath() + ".damaged, a new one is started"), std::string::npos)
        << output;
    EXPECT_EQ(database.damagedFileKeptAs(), databasePath() + ".damaged");
    EXPECT_EQ(readFile(databasePath() + ".damaged"), damaged);
    EXPECT_TRUE(database.canSave());
    EXPECT_EQ(queryInt("select count(*) from sqlite_master"), 0) << "a new save";
}

TEST_F(SqlDatabaseTest, ASaveWhoseIndexDisagreesWithItsTableIsSetAsideAndNeverWrittenOn)
{
    const struct {
        const char* name;
        // Written over the index's entry of the second row, "purchase-3"; null for a healthy save.
        const char* indexEntry;
        bool setAside;
    } cases[] = {
        {"a healthy save", nullptr, false},
        // Still in order and whole, so only the check of the index against its table finds it.
        {"an index entry that no longer matches its row", "purchase-2", true},
    };
    SqlDatabase& database = Common::getInstance()->database;
    for (const auto& c : cases) {
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_TRUE(database.reopen()) << c.name;
        ASSERT_TRUE(runScript("create table credited(id TEXT PRIMARY KEY);"
                              "insert into credited(id) values('purchase-1'), ('purchase-3'), ('purchase-5');"))
            << c.name;
        ASSERT_TRUE(database.reopen()) << c.name;
        if (c.indexEntry != nullptr) {
            ASSERT_TRUE(changeInRootPage(path, "sqlite_autoindex_credited_1", "purchase-3", c.indexEntry)) << c.name;
            ASSERT_EQ(queryFileInt(path, "select quick_check = 'ok' from pragma_quick_check"), 1) << c.name;
        }
        const std::string saved = readFile(path);

        testing::internal::CaptureStdout();
        openAsNextRun();
        EXPECT_TRUE(run("create table if not exists credited(id TEXT PRIMARY KEY);")) << c.name;
        EXPECT_TRUE(run("insert into credited(id) values('purchase-7');")) << c.name;
        EXPECT_TRUE(database.reopen()) << c.name;
        const std::string output = testing::internal::GetCapturedStdout();
        if (!c.setAside) {
            EXPECT_EQ(output, "") << c.name;
            EXPECT_EQ(database.damagedFileKeptAs(), "") << c.name;
            EXPECT_EQ(queryFileInt(path, "select count(*) from credited"), 4) << c.name;
            continue;
        }
        EXPECT_NE(output.find("gx: SqlDatabase: " + path + " cannot be read (row 2 missing from index "
                              "sqlite_autoindex_credited_1); kept untouched as " + path + ".damaged"),
            std::string::npos)
            << c.name << output;
        EXPECT_EQ(database.damagedFileKeptAs(), path + ".damaged") << c.name;
        EXPECT_TRUE(readFile(path + ".damaged") == saved) << c.name << ": never written on";
        EXPECT_EQ(queryFileInt(path, "select count(*) from credited"), 1) << c.name << ": the write went to a new save";
    }
}

// What a crash in the middle of a write leaves beside a save.
enum class Leftover {
    // The journal of an interrupted transaction whose first pages are already in the file (spilled
    // from SQLite's small cache): the next open rolls them back.
    kHotJournal,
    // The WAL of a save in WAL mode, holding a committed write not yet copied into the file.
    kWal,
    // Each of them, left by a small database of another program's that had the name before: played,
    // they make the file that database.
    kOtherDatabasesJournal,
    kOtherDatabasesWal,
    // The journal of a larger one, holding only some of its pages: played, it breaks the save.
    kLargerOtherDatabasesJournal,
};

// The gold the write left beside the save sets.
constexpr int kWrittenGold = 5678;

bool runOn(sqlite3* connection, const std::string& sql)
{
    return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Leaves it beside the save through a connection of its own, the write setting the gold to
// kWrittenGold; the game's connection is elsewhere. False when SQLite refused a step.
bool leaveBeside(const std::string& path, Leftover leftover)
{
    sqlite3* connection = nullptr;
    bool left = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const std::string write = "update common set gold = " + std::to_string(kWrittenGold) + ";";
    if (leftover == Leftover::kWal) {
        // Closed as a crash closes it: the write is not copied into the file.
        left = left && sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK
            && runOn(connection, "pragma journal_mode = wal;" + write);
        return sqlite3_close(connection) == SQLITE_OK && left;
    }
    left = left && runOn(connection, "pragma cache_size = 1; begin;" + write +
                             "create table bulk(filler BLOB); insert into bulk select zeroblob(1000) from "
                             "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                             "select i from n);");
    // The files as they are in the middle of the write, put back once it is undone.
    const std::string file = readFile(path);
    const std::string journal = readFile(path + "-journal");
    left = left && runOn(connection, "rollback;") && sqlite3_close(connection) == SQLITE_OK;
    std::ofstream(path, std::ios::binary) << file;
    std::ofstream(path + "-journal", std::ios::binary) << journal;
    return left && !journal.empty();
}

// Leaves it beside the save as another program's database of the save's name left it, in the
// middle of a write to its own table "notes"; false when SQLite refused a step.
bool leaveOtherDatabasesBeside(const std::string& path, Leftover leftover)
{
    const std::string other = path + ".other";
    sqlite3* connection = nullptr;
    const int notes = leftover == Leftover::kLargerOtherDatabasesJournal ? 100 : 1;
    bool left = sqlite3_open_v2(other.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                    SQLITE_OK &&
                runOn(connection, "create table notes(body BLOB); insert into notes select zeroblob(600) from "
                                  "(with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                                      std::to_string(notes) + ") select i from n);");
    // The table made in the write puts the other database's first page, its list of tables, in the
    // journal or the WAL; its rows make SQLite write pages into the file before the end.
    const std::string write = "update notes set body = randomblob(600); create table bulk(filler BLOB); insert into "
                              "bulk select zeroblob(1000) from (with recursive n(i) as (select 1 union all select "
                              "i + 1 from n where i < 50) select i from n);";
    const bool wal = leftover == Leftover::kOtherDatabasesWal;
    left = left && runOn(connection, wal ? "pragma journal_mode = wal;" + write : "pragma cache_size = 1; begin;" + write);
    // Taken as they are in the middle of the write, or with its commit not yet copied into the file.
    const std::vector<std::string> suffixes = wal ? std::vector<std::string>{"-wal", "-shm"}
                                                  : std::vector<std::string>{"-journal"};
    for (const std::string& suffix : suffixes) {
        const std::string bytes = readFile(other + suffix);
        left = left && !bytes.empty();
        std::ofstream(path + suffix, std::ios::binary) << bytes;
    }
    left = sqlite3_close(connection) == SQLITE_OK && left;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::remove((other + suffix).c_str());
    }
    return left;
}

// A played save at the path, damaged first when asked, left as a program that ended leaves it: the
// game's connection goes to a file in `away`.
void writePlayedSaveAndLeaveIt(const std::string& path, const TemporaryDirectory& away, bool damaged)
{
    SqlDatabase& database = Common::getInstance()->database;
    ASSERT_TRUE(database.reopen());
    writePlayedSave(Common::getInstance()->config);
    if (damaged) {
        ASSERT_TRUE(damageRootPage(path, "children"));
    }
    const ScopedSetting elsewhere(GxFileUtilsIOS::kDataDirectorySetting, away.path());
    ASSERT_TRUE(database.reopen());
}

// A played save at the path, the case's, with what a crash left beside it; damaged first, when
// asked, in a page the write does not touch, so that neither the journal nor the WAL covers it.
void writeSaveWithLeftover(const std::string& path, Leftover leftover, bool damaged)
{
    const TemporaryDirectory away;
    ASSERT_NO_FATAL_FAILURE(writePlayedSaveAndLeaveIt(path, away, damaged));
    const bool others = leftover == Leftover::kOtherDatabasesJournal || leftover == Leftover::kOtherDatabasesWal ||
                        leftover == Leftover::kLargerOtherDatabasesJournal;
    ASSERT_TRUE(others ? leaveOtherDatabasesBeside(path, leftover) : leaveBeside(path, leftover));
}

// The names in the directory, sorted.
std::vector<std::string> namesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SqlDatabaseTest, AJournalOrWalBesideTheSaveIsPlayedOnACopySoADamagedSaveIsKeptWithItUntouched)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        Leftover leftover;
        bool damaged;
        bool setAside;
        // The companions left beside the save.
        Names companions;
        // The gold the game reads afterwards: what the save held once its journal or WAL was
        // played, carried into a new save when it was set aside.
        int gold;
        // The data directory afterwards, the game's connection open.
        Names names;
    } cases[] = {
        {"a journal beside a healthy save", Leftover::kHotJournal, false, false, {"-journal"}, PlayedSave::kGold,
            {"sqlite.db"}},
        {"a journal beside a damaged save", Leftover::kHotJournal, true, true, {"-journal"}, PlayedSave::kGold,
            {"sqlite.db", "sqlite.db.damaged", "sqlite.db.damaged-journal"}},
        {"a WAL beside a healthy save", Leftover::kWal, false, false, {"-wal", "-shm"}, kWrittenGold,
            {"sqlite.db", "sqlite.db-shm", "sqlite.db-wal"}},
        {"a WAL beside a damaged save", Leftover::kWal, true, true, {"-wal", "-shm"}, kWrittenGold,
            {"sqlite.db", "sqlite.db.damaged", "sqlite.db.damaged-shm", "sqlite.db.damaged-wal"}},
        // Played, they would make the save the other database: they hold nothing of it, and are
        // moved aside; the save is played on as it lay.
        {"another database's journal beside a healthy save", Leftover::kOtherDatabasesJournal, false, false,
            {"-journal"}, PlayedSave::kGold, {"sqlite.db", "sqlite.db.damaged-journal"}},
        {"another database's WAL beside a healthy save", Leftover::kOtherDatabasesWal, false, false,
            {"-wal", "-shm"}, PlayedSave::kGold, {"sqlite.db", "sqlite.db.damaged-shm", "sqlite.db.damaged-wal"}},
        // Played, it breaks a save that passes its check as it lies: it is no journal of the save's.
        {"another database's journal that breaks a healthy save", Leftover::kLargerOtherDatabasesJournal, false,
            false, {"-journal"}, PlayedSave::kGold, {"sqlite.db", "sqlite.db.damaged-journal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, c.leftover, c.damaged));
        // The save's bytes, then its companions'.
        std::vector<std::string> left = {readFile(path)};
        for (const std::string& suffix : c.companions) {
            left.push_back(readFile(path + suffix));
            ASSERT_FALSE(left.back().empty()) << suffix;
        }

        testing::internal::CaptureStdout();
        openAsNextRun();
        const GameDatabaseCheck check = startUpOnSave();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(database.damagedFileKeptAs(), c.setAside ? path + ".damaged" : "") << output;
        EXPECT_EQ(check.carried, c.setAside) << output;
        EXPECT_EQ(queryInt("select gold from common"), c.gold) << output;
        EXPECT_EQ(queryInt("select count(*) from sqlite_master where name = 'bulk'"), 0) << "the write undone";
        EXPECT_TRUE(database.canSave());
        EXPECT_EQ(namesIn(save.directory.path()), c.names) << output;
        // Compared whole, not printed: the files are long.
        if (c.setAside) {
            EXPECT_TRUE(readFile(path + ".damaged") == left[0]) << "kept byte for byte";
        }
        for (size_t at = 0; at < c.companions.size(); ++at) {
            const std::string kept = path + ".damaged" + c.companions[at];
            if (std::filesystem::exists(kept)) {
                EXPECT_TRUE(readFile(kept) == left[at + 1]) << c.companions[at] << " kept byte for byte";
            }
        }
    }
}

TEST_F(SqlDatabaseTest, ACarryLeftToTheNextStartReadsTheDamagedSaveWithItsJournalOrWalPlayed)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    const struct {
        const char* name;
        Leftover leftover;
        std::vector<std::string> companions;
        // What the save holds once its journal or WAL is played; as it lies it holds another gold
        // (a write the journal undoes, or not the one the WAL commits).
        int gold;
    } leftovers[] = {
        {"a journal", Leftover::kHotJournal, {"-journal"}, PlayedSave::kGold},
        {"a WAL", Leftover::kWal, {"-shm", "-wal"}, kWrittenGold},
    };
    const struct {
        const char* name;
        // Whether the run that set the save aside carried from it before it ended.
        bool carried;
    } ends[] = {{"ended before the carry", false}, {"ended after the carry, before the player was told", true}};
    for (const auto& leftover : leftovers) {
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(leftover.name) + " beside a damaged save, the run " + end.name);
            const CaseSave save;
            const std::string path = save.path();
            ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, leftover.leftover, true));
            openAsNextRun();
            ASSERT_EQ(Common::getInstance()->database.damagedFileKeptAs(), path + ".damaged");
            if (end.carried) {
                ASSERT_TRUE(prepareGameDatabase(Common::getInstance()->config).carried);
            }

            testing::internal::CaptureStdout();
            openAsNextRun();
            const GameDatabaseCheck check = startUpOnSave();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_TRUE(check.carried) << output;
            EXPECT_EQ(queryInt("select gold from common"), leftover.gold) << output;
            EXPECT_EQ(queryInt("select pomvi1 from common"), PlayedSave::kParents[0]) << output;
            std::vector<std::string> names = {"sqlite.db", "sqlite.db.damaged"};
            for (const std::string& suffix : leftover.companions) {
                names.push_back("sqlite.db.damaged" + suffix);
            }
            EXPECT_EQ(namesIn(save.directory.path()), names) << "no copy or note left\n" << output;
        }
    }
}

TEST_F(SqlDatabaseTest, ACheckCopyNameHeldByWhatCannotBeRemovedIsPassedOver)
{
    // A directory that holds something, under the name of the copy or of its journal.
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const struct {
        const char* taken;
        bool damaged;
    } cases[] = {{"sqlite.db.check-copy", false}, {"sqlite.db.check-copy-journal", false},
        {"sqlite.db.check-copy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.taken) + (c.damaged ? " beside a damaged save" : ""));
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, Leftover::kHotJournal, c.damaged));
        const std::string taken = save.directory.path() + c.taken;
        ASSERT_TRUE(std::filesystem::create_directory(taken));
        std::ofstream(taken + "/note") << "mine";

        testing::internal::CaptureStdout();
        openAsNextRun();
        const GameDatabaseCheck check = startUpOnSave();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(database.canSave()) << output;
        EXPECT_EQ(check.carried, c.damaged) << output;
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << output;
        EXPECT_EQ(readFile(taken + "/note"), "mine") << "left as it was";
        EXPECT_TRUE(database.reopen());
        std::vector<std::string> expected = {"sqlite.db", c.taken};
        if (c.damaged) {
            expected.insert(expected.end(), {"sqlite.db.damaged", "sqlite.db.damaged-journal"});
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(save.directory.path()), expected) << "no copy left once checked or carried\n" << output;
    }
}

TEST_F(SqlDatabaseTest, AJournalFarLargerThanItsSaveIsMovedAsideWithoutBeingCopied)
{
    // Copied to be checked, a journal of a gigabyte would take as long and as much of the disk.
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    for (const char* suffix : {"-journal", "-wal"}) {
        SCOPED_TRACE(suffix);
        const CaseSave save;
        const std::string path = save.path();
        const TemporaryDirectory away;
        ASSERT_NO_FATAL_FAILURE(writePlayedSaveAndLeaveIt(path, away, false));
        constexpr uintmax_t kGigabyte = 1ull << 30;
        // It begins as SQLite's own would, so that SQLite would play it.
        const std::string magic = std::string(suffix) == "-wal" ? std::string("\x37\x7f\x06\x82", 4)
                                                                : std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        std::ofstream(path + suffix, std::ios::binary) << magic;
        std::filesystem::resize_file(path + suffix, kGigabyte);

        testing::internal::CaptureStdout();
        openAsNextRun();
        startUpOnSave();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("gx: SqlDatabase: " + path + suffix + " is not its save's (" + path + suffix +
                              " holds 1073741824 bytes, more than any journal or WAL of a save of "),
            std::string::npos)
            << output;
        EXPECT_NE(output.find("moved aside as " + path + ".damaged" + suffix), std::string::npos) << output;
        EXPECT_TRUE(database.canSave());
        EXPECT_EQ(database.damagedFileKeptAs(), "");
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold);
        EXPECT_EQ(std::filesystem::file_size(path + ".damaged" + suffix), kGigabyte) << "kept as it was";
        EXPECT_FALSE(std::filesystem::exists(path + ".check-copy" + suffix)) << "never copied";
    }
}

TEST_F(SqlDatabaseTest, WhatCannotChangeTheSaveWhenPlayedIsNeverCopiedToBeChecked)
{
    // A journal or WAL SQLite plays nothing of, and the -shm, only an index SQLite builds again: a
    // copy of them and of the save (as long as the file, however little of it is pages) is never
    // made, so a disk without room for one does not stop the save; a -shm however large says
    // nothing, and the WAL beside it is still played.
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    using Made = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        // The companions made beside the save: suffix and bytes.
        Made made;
        bool largeShm;
        int gold;
    } cases[] = {
        {"an empty journal", {{"-journal", ""}}, false, PlayedSave::kGold},
        {"an empty WAL and -shm", {{"-wal", ""}, {"-shm", ""}}, false, PlayedSave::kGold},
        // SQLite takes neither for one: no hot journal begins with a 0, and no WAL without its magic.
        {"a journal whose header is zeroed", {{"-journal", std::string(512, '\0')}}, false, PlayedSave::kGold},
        {"a WAL beside a gigabyte of -shm", {}, true, kWrittenGold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseSave save;
        const std::string path = save.path();
        const TemporaryDirectory away;
        if (c.largeShm) {
            ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, Leftover::kWal, false));
            std::filesystem::resize_file(path + "-shm", 1ull << 30);
        } else {
            ASSERT_NO_FATAL_FAILURE(writePlayedSaveAndLeaveIt(path, away, false));
        }
        for (const auto& [suffix, bytes] : c.made) {
            std::ofstream(path + suffix, std::ios::binary) << bytes;
        }
        std::string output;
        {
            // Smaller than the save: no copy of it can be written.
            ScopedFileSizeLimit full(c.largeShm ? 1 << 20 : 4096);
            testing::internal::CaptureStdout();
            openAsNextRun();
            output = testing::internal::GetCapturedStdout();
        }
        EXPECT_TRUE(database.isOpen()) << output;
        EXPECT_TRUE(database.canSave()) << output;
        EXPECT_EQ(output.find("gx: SqlDatabase: "), std::string::npos) << output;
        EXPECT_EQ(queryInt("select gold from common"), c.gold) << output;
        EXPECT_EQ(database.damagedFileKeptAs(), "");
    }
}

TEST_F(SqlDatabaseTest, TheSavesOwnJournalOrWalWithASecondNameIsStillPlayedAndTheOtherNameLeftAsItWas)
{
    // As a backup made of links leaves them: the save's side gets a copy of its own, which is
    // played, and the backup's file is never written.
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    const struct {
        Leftover leftover;
        const char* suffix;
        int gold;
    } cases[] = {{Leftover::kHotJournal, "-journal", PlayedSave::kGold}, {Leftover::kWal, "-wal", kWrittenGold}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, c.leftover, false));
        const TemporaryDirectory backup;
        const std::string other = backup.path() + "other";
        ASSERT_EQ(link((path + c.suffix).c_str(), other.c_str()), 0);
        const std::string otherBytes = readFile(other);

        testing::internal::CaptureStdout();
        openAsNextRun();
        startUpOnSave();
        EXPECT_TRUE(run("update common set gold = gold + 1;"));
        EXPECT_TRUE(Common::getInstance()->database.reopen());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(queryInt("select gold from common"), c.gold + 1) << output;
        EXPECT_EQ(queryInt("select count(*) from sqlite_master where name = 'bulk'"), 0) << "the write undone";
        EXPECT_EQ(Common::getInstance()->database.damagedFileKeptAs(), "");
        EXPECT_TRUE(readFile(other) == otherBytes) << "the other name's file never written";
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged" + c.suffix)) << output;
    }
}

TEST_F(SqlDatabaseTest, ASaveWhoseJournalCannotBeCheckedOnACopyIsLeftAsItWasAndTheGameCannotSave)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const CaseSave save;
    const std::string path = save.path();
    ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, Leftover::kHotJournal, false));
    const std::string file = readFile(path);
    const std::string journal = readFile(path + "-journal");
    std::string output;
    {
        // Smaller than the save: no copy of it can be written.
        ScopedFileSizeLimit full(4096);
        testing::internal::CaptureStdout();
        openAsNextRun();
        output = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(countOf(output, "gx: SqlDatabase: "), 1) << output;
    EXPECT_NE(output.find("gx: SqlDatabase: cannot open " + path +
                          ": it cannot be copied to be checked with its journal or WAL: "),
        std::string::npos)
        << output;
    EXPECT_FALSE(database.isOpen());
    EXPECT_FALSE(database.canSave());
    EXPECT_EQ(database.damagedFileKeptAs(), "");
    EXPECT_EQ(namesIn(save.directory.path()), (std::vector<std::string>{"sqlite.db", "sqlite.db-journal"}));
    EXPECT_TRUE(readFile(path) == file) << "the journal is not played into an unchecked save";
    EXPECT_TRUE(readFile(path + "-journal") == journal);
}

TEST_F(SqlDatabaseTest, ASaveTheGameMayNotReadIsLeftAsItIsAndThePlayerToldSoNotThatTheDiskIsFull)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const struct {
        const char* name;
        // What is beside the save, and the file of the two that may not be read.
        std::optional<Leftover> leftover;
        const char* unreadable;
        std::vector<std::string> names;
    } cases[] = {
        {"the save", std::nullopt, "", {"sqlite.db"}},
        {"its journal", Leftover::kHotJournal, "-journal", {"sqlite.db", "sqlite.db-journal"}},
        {"its WAL", Leftover::kWal, "-wal", {"sqlite.db", "sqlite.db-shm", "sqlite.db-wal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseSave save;
        const std::string path = save.path();
        if (c.leftover) {
            ASSERT_NO_FATAL_FAILURE(writeSaveWithLeftover(path, *c.leftover, false));
        } else {
            const TemporaryDirectory away;
            ASSERT_NO_FATAL_FAILURE(writePlayedSaveAndLeaveIt(path, away, false));
        }
        const std::string unreadable = path + c.unreadable;
        const std::string before = readFile(unreadable);
        const std::string file = readFile(path);
        NativeAccessObjC::getInstance()->requestLog().clear();
        std::string output;
        {
            ScopedReadOnly mayNotRead(unreadable, 0);
            testing::internal::CaptureStdout();
            openAsNextRun();
            startUpOnSave();
            output = testing::internal::GetCapturedStdout();
        }
        database.setProblemHandler(nullptr);
        EXPECT_FALSE(database.canSave());
        EXPECT_EQ(database.whyCannotSave(), SqlDatabase::Problem::CannotRead);
        EXPECT_EQ(alertsShown(), std::vector<std::string>{"Not readable."}) << output;
        // Said once: the check of a save that is not there has nothing to add.
        EXPECT_EQ(countOf(output, "gx: SqlDatabase: cannot open " + path), 1) << output;
        EXPECT_EQ(countOf(output, "sqlError"), 0) << output;
        EXPECT_EQ(database.damagedFileKeptAs(), "") << "a whole save is not set aside";
        EXPECT_EQ(namesIn(save.directory.path()), c.names) << output;
        EXPECT_TRUE(readFile(path) == file) << "left as it is";
        EXPECT_TRUE(readFile(unreadable) == before) << "left as it is";
    }
}

TEST_F(SqlDatabaseTest, ASaveAnotherProgramHoldsIsWaitedForAMomentOnlyWhereNoFrameIsDrawnThenToldAsInUseUntilItLetsGo)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const CaseSave save;
    const std::string path = save.path();
    ASSERT_TRUE(database.reopen());
    writePlayedSave(Common::getInstance()->config);
    ASSERT_TRUE(database.reopen());

    // The other program lets go a tenth of the wait after the write began: a write that waits is
    // kept, one that does not is refused before the lock is gone.
    const auto writeWhileHeldAMoment = [&path](const char* write) {
        OtherProgramsLock other(path);
        EXPECT_TRUE(other.held());
        std::thread releaser([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(SqlDatabase::kBusyWaitMs / 10));
            other.release();
        });
        const bool written = run(write);
        releaser.join();
        return written;
    };
    {
        SCOPED_TRACE("a lock held a moment is waited out at the start and on the way to the background");
        const SqlDatabase::LockWait noFrameDrawn(database);
        EXPECT_TRUE(writeWhileHeldAMoment("update common set gold = 1;"));
        EXPECT_TRUE(database.canSave());
        EXPECT_EQ(queryFileInt(path, "select gold from common"), 1);
    }
    {
        SCOPED_TRACE("in play the same lock is not waited for: the write is refused at once");
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        testing::internal::CaptureStdout();
        EXPECT_FALSE(writeWhileHeldAMoment("update common set gold = 7;"));
        EXPECT_EQ(told, Problems{SqlDatabase::Problem::InUseDuringPlay});
        EXPECT_EQ(queryFileInt(path, "select gold from common"), 1) << "what was saved before is kept";
        EXPECT_TRUE(database.canSaveNow()) << "the lock let go: a write is kept";
        const std::string output = testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        EXPECT_EQ(countOf(output, "is held by another program (waited 0 ms"), 1) << output;
        EXPECT_TRUE(database.canSave());
    }
    {
        SCOPED_TRACE("a read held past the wait in play, then let go");
        openAsNextRun();
        ASSERT_TRUE(database.canSave());
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        OtherProgramsLock other(path, OtherProgramsLock::Kind::kShared);
        ASSERT_TRUE(other.held());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(run("update common set gold = 2;"));
        EXPECT_FALSE(run("update common set gold = 3;"));
        EXPECT_FALSE(database.canSaveNow());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(told, Problems{SqlDatabase::Problem::InUseDuringPlay}) << "told once, not per statement";
        EXPECT_EQ(countOf(output, "is held by another program ("), 1) << output;
        EXPECT_FALSE(database.canSave());
        EXPECT_EQ(queryInt("select gold from common"), 1) << "what was saved before is kept";
        other.release();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(database.canSaveNow()) << "the lock let go: a write is kept";
        EXPECT_TRUE(run("update common set gold = 4;"));
        testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        EXPECT_EQ(queryFileInt(path, "select gold from common"), 4);
    }
    {
        SCOPED_TRACE("a flush while another program holds the save");
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        OtherProgramsLock other(path);
        ASSERT_TRUE(other.held());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(database.reopen());
        EXPECT_FALSE(database.isOpen());
        EXPECT_FALSE(run("update common set gold = 5;"));
        other.release();
        EXPECT_TRUE(database.canSaveNow()) << "opened again and written";
        EXPECT_TRUE(database.isOpen());
        EXPECT_TRUE(run("update common set gold = 6;"));
        const std::string output = testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        EXPECT_EQ(told, Problems{SqlDatabase::Problem::InUseDuringPlay}) << output;
        EXPECT_EQ(queryFileInt(path, "select gold from common"), 6);
    }
}

// Held past the wait at the start, the save is left as it is and the game starts without it; the
// lock passes as in play: nothing waits for it, and once it is let go, the first open makes the
// start's checks and start-up's part (a damaged save set aside and carried, told then), and the run
// saves again without a restart.
TEST_F(SqlDatabaseTest, ASaveAnotherProgramHoldsAtTheStartIsStartedUpOnceItLetsGo)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const struct {
        const char* name;
        bool damaged;
        std::vector<std::string> namesAfter;
    } cases[] = {
        {"a sound save", false, {"sqlite.db"}},
        {"a save damaged inside", true, {"sqlite.db", "sqlite.db.damaged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_TRUE(database.reopen());
        writePlayedSave(Common::getInstance()->config);
        ASSERT_TRUE(database.reopen());
        if (c.damaged) {
            ASSERT_TRUE(damageRootPage(path, "children"));
        }
        const std::string file = readFile(path);
        NativeAccessObjC::getInstance()->requestLog().clear();
        auto other = std::make_unique<OtherProgramsLock>(path);
        ASSERT_TRUE(other->held());
        testing::internal::CaptureStdout();
        openAsNextRun();
        startUpOnSave();
        EXPECT_TRUE(database.startIsHeld());
        EXPECT_FALSE(database.canSaveNow());
        EXPECT_FALSE(run("update common set gold = 7;"));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{"In use for now."}) << output;
        EXPECT_EQ(database.whyCannotSave(), SqlDatabase::Problem::InUseDuringPlay);
        EXPECT_EQ(countOf(output, "gx: SqlDatabase: cannot open " + path), 1) << "told once while it holds\n" << output;
        EXPECT_TRUE(readFile(path) == file) << "left as it is";
        EXPECT_EQ(namesIn(save.directory.path()), std::vector<std::string>{"sqlite.db"}) << output;

        // Let go a moment after the write began: the write does not wait for it.
        other->release();
        other = std::make_unique<OtherProgramsLock>(path);
        ASSERT_TRUE(other->held());
        std::thread releaser([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(SqlDatabase::kBusyWaitMs / 10));
            other->release();
        });
        testing::internal::CaptureStdout();
        EXPECT_FALSE(database.canSaveNow());
        releaser.join();
        EXPECT_TRUE(database.startIsHeld());

        NativeAccessObjC::getInstance()->requestLog().clear();
        EXPECT_TRUE(database.canSaveNow()) << "let go: the save is started up and written";
        EXPECT_FALSE(database.startIsHeld());
        EXPECT_TRUE(run("update common set gold = 8;"));
        output = testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        const std::vector<std::string> carried{"Damaged, kept as " + path + ".damaged; the rest carried."};
        EXPECT_EQ(alertsShown(), c.damaged ? carried : std::vector<std::string>{})
            << "the lock is not told again\n" << output;
        EXPECT_TRUE(database.canSave());
        EXPECT_EQ(queryFileInt(path, "select gold from common"), 8);
        EXPECT_EQ(queryFileInt(path, "select count(*) from pomvi"), 6) << "the kinds found, kept or carried";
        EXPECT_EQ(namesIn(save.directory.path()), c.namesAfter) << output;
        if (c.damaged) {
            EXPECT_TRUE(readFile(path + ".damaged") == file) << "set aside as it was";
        }
    }
}

// A statement the garden runs every frame on a save another program holds fails every frame (the
// flush that met the lock left the file closed): the log says so once. Once the lock is let go,
// the statements open the file again by themselves, within a moment, or the player's next action
// does at once.
TEST_F(SqlDatabaseTest, AStatementThatFailsEveryFrameOnASaveAnotherProgramHoldsIsLoggedOnce)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const CaseSave save;
    ASSERT_TRUE(database.reopen());
    writePlayedSave(Common::getInstance()->config);
    OtherProgramsLock other(save.path());
    ASSERT_TRUE(other.held());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(database.reopen());
    testing::internal::GetCapturedStdout();
    constexpr int kFrames = 120;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < kFrames; ++frame) {
        EXPECT_FALSE(Common::getInstance()->getJulianNow().has_value());
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(output, "gx: sqlError:select julianday('now')\n"), 1) << output;
    EXPECT_EQ(countLogLines(output), 1) << output;
    other.release();
    const struct {
        const char* name;
        std::function<void()> before;
    } reopenings[] = {
        {"by the statements, a moment later",
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(SqlDatabase::kReopenEveryMs + 50)); }},
        {"by the player's next action", [&database] { EXPECT_TRUE(database.canSaveNow()); }},
    };
    for (const auto& c : reopenings) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        {
            OtherProgramsLock again(save.path());
            ASSERT_TRUE(again.held());
            database.reopen();
        }
        EXPECT_FALSE(database.isOpen());
        c.before();
        EXPECT_DOUBLE_EQ(Common::getInstance()->getJulianNow().value_or(-1.0), kTestJulianDay);
        EXPECT_TRUE(database.isOpen());
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(SqlDatabaseTest, DamageFoundDuringPlayIsToldAsDamageAndTheFileIsWrittenOnNoMore)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    const struct {
        const char* name;
        // A table's root page damaged, or the file's header.
        const char* damagedTable;
        // What finds the damage: a statement reading the table, or a flush.
        bool flush;
    } cases[] = {
        {"a statement reading a damaged page", "children", false},
        {"a flush that finds the file damaged", nullptr, true},
    };
    for (const auto& c : cases) {
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_TRUE(database.reopen()) << c.name;
        writePlayedSave(Common::getInstance()->config);
        if (c.damagedTable != nullptr) {
            ASSERT_TRUE(damageRootPage(path, c.damagedTable)) << c.name;
        } else {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.write("not SQLite at all", 16);
        }
        const std::string damaged = readFile(path);
        Problems told;
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });

        testing::internal::CaptureStdout();
        if (c.flush) {
            EXPECT_TRUE(database.reopen()) << c.name << ": the file stays open, to be read";
        } else {
            EXPECT_EQ(queryInt("select count(*) from children"), -1) << c.name;
        }
        EXPECT_FALSE(run("update common set gold = 1")) << c.name;
        EXPECT_TRUE(database.reopen()) << c.name;
        EXPECT_FALSE(run("update common set gold = 2")) << c.name << ": not written on after the flush either";
        EXPECT_FALSE(run("create table more(a INTEGER)")) << c.name;
        database.reopen();
        const std::string output = testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        EXPECT_EQ(told, Problems{SqlDatabase::Problem::DamagedDuringPlay}) << c.name << ": never the full disk\n" << output;
        EXPECT_EQ(countOf(output, "gx: SqlDatabase: " + path + " is damaged ("), 1) << c.name << output;
        EXPECT_NE(output.find("); it is not written on any more in this run"), std::string::npos) << c.name << output;
        EXPECT_TRUE(database.isDamaged()) << c.name;
        EXPECT_FALSE(database.canSave()) << c.name << ": the program ends with the code of a game that cannot save";
        EXPECT_EQ(database.damagedFileKeptAs(), "") << c.name << ": never set aside in the middle of a run";
        EXPECT_EQ(readFile(path), damaged) << c.name;

        openAsNextRun();
        EXPECT_EQ(database.damagedFileKeptAs(), path + ".damaged") << c.name << ": the next start sets it aside";
        EXPECT_EQ(readFile(path + ".damaged"), damaged) << c.name;
        EXPECT_TRUE(database.canSave()) << c.name;
        EXPECT_FALSE(database.isDamaged()) << c.name;
    }
}

TEST_F(SqlDatabaseTest, AJournalOrWalThatIsALinkToAFileIsMovedAsideAndTheSaveIsPlayedOn)
{
    // SQLite never opens a journal or WAL through a link: left beside the save, it would keep the
    // save from opening at every start, told as a disk that cannot be written. A file with a second
    // name (a hard link) would be written over by the save's WAL: the save's side is given a copy
    // of its own.
    ASSERT_TRUE(Common::getInstance()->parseConfig(kSavedGameMasterData));
    SqlDatabase& database = Common::getInstance()->database;
    constexpr const char* kLink = "a link, which SQLite never follows for a journal or WAL";
    const struct {
        const char* suffix;
        // What the link leads to: a text, or a copy of the save itself.
        bool toTheSave;
        bool hard;
    } cases[] = {{"-journal", false, false}, {"-wal", false, false}, {"-journal", true, false}, {"-wal", true, false},
        {"-journal", false, true}, {"-wal", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + (c.hard ? " hard" : "") + (c.toTheSave ? " to a copy of the save" : " to a text"));
        const CaseSave save;
        const std::string path = save.path();
        ASSERT_TRUE(database.reopen());
        writePlayedSave(Common::getInstance()->config);
        const TemporaryDirectory outside;
        const std::string target = outside.path() + "target";
        std::ofstream(target, std::ios::binary) << (c.toTheSave ? readFile(path) : std::string("notes\n"));
        const std::string targetBytes = readFile(target);
        ASSERT_EQ(c.hard ? link(target.c_str(), (path + c.suffix).c_str()) : symlink(target.c_str(), (path + c.suffix).c_str()), 0);

        Problems told;
        testing::internal::CaptureStdout();
        openAsNextRun();
        database.setProblemHandler([&told](SqlDatabase::Problem problem) { told.push_back(problem); });
        startUpOnSave();
        const std::string output = testing::internal::GetCapturedStdout();
        database.setProblemHandler(nullptr);
        const std::string said = c.hard ? path + c.suffix + " had another name as well; it is now a copy of its own"
                                        : path + c.suffix + " lies beside its save (it is " + kLink +
                                              "); moved aside as " + path + ".damaged" + c.suffix;
        EXPECT_NE(output.find("gx: SqlDatabase: " + said), std::string::npos) << output;
        EXPECT_EQ(told, Problems{}) << output;
        EXPECT_TRUE(database.canSave());
        EXPECT_EQ(database.damagedFileKeptAs(), "");
        EXPECT_EQ(queryInt("select gold from common"), PlayedSave::kGold) << "the save is read";
        EXPECT_TRUE(run("update common set gold = 1;"));
        EXPECT_TRUE(database.reopen());
        EXPECT_EQ(std::filesystem::is_symlink(path + ".damaged" + c.suffix), !c.hard) << "the link kept as it was";
        EXPECT_EQ(std::filesystem::hard_link_count(target), 1u) << "the other name no longer shares its file";
        EXPECT_TRUE(readFile(target) == targetBytes) << "what it leads to is never written";
    }
}

// What opening the database did: whether it opened, its log, and "told <problem>" for each problem
// the database told. The open runs under a watchdog, so an open that blocks fails the test instead
// of hanging it.
struct GuardedOpen {
    bool opened = false;
    std::string output;
};

const char* problemName(SqlDatabase::Problem problem)
{
    switch (problem) {
    case SqlDatabase::Problem::DamagedFileSetAside:
        return "DamagedFileSetAside";
    case SqlDatabase::Problem::CannotSave:
        return "CannotSave";
    case SqlDatabase::Problem::DamagedDuringPlay:
        return "DamagedDuringPlay";
    case SqlDatabase::Problem::CannotRead:
        return "CannotRead";
    case SqlDatabase::Problem::InUse:
        return "InUse";
    case SqlDatabase::Problem::LeftForLater:
        return "LeftForLater";
    case SqlDatabase::Problem::DiskFull:
        return "DiskFull";
    case SqlDatabase::Problem::InUseDuringPlay:
        return "InUseDuringPlay";
    }
    return "an unknown problem";
}

GuardedOpen openUnderWatchdog(const std::string& path)
{
    GuardedOpen result;
    SqlDatabase database;
    database.setProblemHandler(
        [](SqlDatabase::Problem problem) { std::printf("told %s\n", problemName(problem)); });
    testing::internal::CaptureStdout();
    {
        const Watchdog guard("opening " + path);
        result.opened = database.openDefault();
    }
    result.output = testing::internal::GetCapturedStdout();
    return result;
}

// What the database calls each thing that is no regular file, a link by what it leads to.
const char* describedAs(NotAFile kind)
{
    switch (kind) {
    case NotAFile::kFifo:
    case NotAFile::kLinkToFifo:
        return "a named pipe";
    case NotAFile::kDirectory:
    case NotAFile::kLinkToDirectory:
        return "a directory";
    case NotAFile::kDevice:
        return "a device";
    }
    return "";
}

TEST_F(SqlDatabaseTest, ASaveThatIsNoRegularFileIsSetAsideWithoutBlockingTheStart)
{
    const struct {
        const char* name;
        // The name that is no regular file: the save's own, or its journal's.
        const char* madeAs;
        // Whether an empty save lies beside the journal made.
        bool besideASave;
        bool readOnlyDirectory;
        bool opened;
        // <what> stands for what the database calls what was made.
        const char* log;
        // What the player is told; "" for nothing.
        const char* told;
        // Where what was made lies afterwards.
        const char* keptName;
    } cases[] = {
        {"the save", "sqlite.db", false, false, true,
            "sqlite.db cannot be read (it is <what>); kept untouched as <dir>sqlite.db.damaged, a new one is started",
            "told DamagedFileSetAside\n", "sqlite.db.damaged"},
        // It holds nothing of the save, which is played on as it is.
        {"its journal", "sqlite.db-journal", true, false, true,
            "sqlite.db-journal lies beside its save (it is <what>); moved aside as <dir>sqlite.db.damaged-journal", "",
            "sqlite.db.damaged-journal"},
        // No save was there to lose: the game starts as without one.
        {"a journal without its save", "sqlite.db-journal", false, false, true,
            "sqlite.db-journal lies without its save (it is <what>); moved aside as <dir>sqlite.db.damaged-journal", "",
            "sqlite.db.damaged-journal"},
        // Not even the note of its carry can be written: it is left for a start that can, the game
        // goes on unable to save, and the player is told so.
        {"a save that cannot be set aside", "sqlite.db", false, true, false,
            "sqlite.db cannot be read (it is <what>); it is left as it is, since the note of its carry cannot be "
            "written, until a start that can write it",
            "told LeftForLater\n", "sqlite.db"},
    };
    for (const auto& c : cases) {
        for (const NotAFileCase& kind : kNotAFiles) {
            const std::string caseName = std::string(c.name) + " as " + kind.name;
            SCOPED_TRACE(caseName);
            const std::string directory = documents.path() + caseName + "/";
            std::filesystem::create_directory(directory);
            ScopedSetting data(GxFileUtilsIOS::kDataDirectorySetting, directory);
            const std::string path = directory + "sqlite.db";
            const std::string made = directory + c.madeAs;
            if (c.besideASave) {
                // The save whose journal it is, an empty regular file.
                documents.write(caseName + "/sqlite.db", "");
            }
            ASSERT_TRUE(makeNotAFile(made, kind.kind));
            GuardedOpen open;
            {
                std::optional<ScopedReadOnly> readOnly;
                if (c.readOnlyDirectory) {
                    readOnly.emplace(directory, 0555);
                }
                open = openUnderWatchdog(path);
            }
            EXPECT_EQ(open.opened, c.opened) << open.output;
            std::string log = c.log;
            for (size_t at = log.find("<dir>"); at != std::string::npos; at = log.find("<dir>")) {
                log.replace(at, 5, directory);
            }
            log.replace(log.find("<what>"), 6, describedAs(kind.kind));
            EXPECT_EQ(countOf(open.output, "gx: SqlDatabase: "), 1) << open.output;
            EXPECT_NE(open.output.find("gx: SqlDatabase: " + directory + log), std::string::npos) << open.output;
            EXPECT_EQ(countOf(open.output, "told "), *c.told != '\0' ? 1 : 0) << open.output;
            EXPECT_NE(open.output.find(c.told), std::string::npos) << open.output;
            EXPECT_TRUE(isLeftAsMade(directory + c.keptName, kind.kind)) << "kept as it was made";
            EXPECT_TRUE(std::filesystem::exists(directory + c.keptName));
            if (c.opened) {
                EXPECT_TRUE(SqlDatabase::isRegularFile(path)) << "a save to play on";
            }
            if (c.besideASave) {
                EXPECT_FALSE(std::filesystem::exists(directory + "sqlite.db.damaged")) << "the save is not set aside";
            }
        }
    }
}

}  // namespace
}  // namespace gx::test
