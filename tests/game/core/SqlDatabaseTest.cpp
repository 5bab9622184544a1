/*
 * Tests the game's SQLite connection at its edges: opening the file, closing and reopening it as a
 * flush, and failing to open it. A flush ends the statements still open, is refused inside a
 * transaction, and leaves the old connection in use when SQLite will not close it. Results are
 * read either through the game's connection or through queryFile, which opens one of its own and
 * so shows what reached the file. Log output is captured because failures show up both as return
 * values and as log lines.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/core/Common.h"
#include "game/core/SqlDatabase.h"
#include "game/core/SqlTransaction.h"
#include "tests/game/core/GameStateTestSupport.h"

namespace gx::test {
namespace {

using SqlDatabaseTest = GameStateTest;

// Reads in binary so that the bytes can be compared exactly; a file that cannot be opened gives an
// empty string.
std::string fileContents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(SqlDatabaseTest, CommonOpensTheDatabaseFileInTheDocumentsDirectory)
{
    EXPECT_TRUE(Common::getInstance()->database.isOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(databasePath()));
}

// The first column of the first row of a query, read through a connection of its own: what the
// file holds, whatever the game's connection has pending. -1 when no row comes back.
int queryFile(const std::string& path, const char* sql)
{
    sqlite3* connection = nullptr;
    int value = -1;
    // Read-only without the create flag, so a missing file is an error and is not made by the
    // check itself.
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
        }
        // Runs even when preparing failed, as finalizing null does nothing. It has to come before
        // the close, since sqlite3_close refuses while a statement is open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return value;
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
    // This statement is run to its end, while the next one stops after the first of two rows; the
    // flush logs only the second. 43 becomes 143, hence the sum 42 + 143 = 185 below.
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
    // A second capture, so that the line found here can only come from the text bind and not from
    // the failed execute, which logs the same words.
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
    EXPECT_EQ(queryFile(databasePath(), "select sum(value) from kept"), 185);
    EXPECT_TRUE(run("insert into kept(value) values(1);")) << "the new connection writes";
    EXPECT_EQ(queryFile(databasePath(), "select count(*) from kept"), 3);
}

TEST_F(SqlDatabaseTest, AFlushInsideATransactionIsRefusedAndTheTransactionGoesOn)
{
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    // Holds a transaction open across the attempted flush. The insert stays pending until the
    // commit, after which queryFile finds the 7 through its own connection.
    SqlTransaction transaction;
    ASSERT_TRUE(run("insert into kept(value) values(7);"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Common::getInstance()->database.reopen());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: SqlDatabase: flush refused while a transaction is open"), std::string::npos);
    EXPECT_TRUE(transaction.commit());
    EXPECT_EQ(queryFile(databasePath(), "select value from kept"), 7);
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
    // With the foreign statement gone nothing holds the connection any more, and the same flush
    // succeeds.
    sqlite3_finalize(foreign);
    EXPECT_TRUE(database.reopen());
}

TEST_F(SqlDatabaseTest, ADamagedFileIsRefusedAndLeftAsItWas)
{
    // These 4096 bytes lack the header that a SQLite file starts with. The local SqlDatabase is
    // separate from the game's own, and its refusal must not change a single byte of the file.
    const std::string damaged(4096, 'x');
    documents.write("sqlite.db", damaged);
    testing::internal::CaptureStdout();
    SqlDatabase database;
    EXPECT_FALSE(database.openDefault());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("not a readable database"), std::string::npos);
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(fileContents(databasePath()), damaged);
}

TEST_F(SqlDatabaseTest, WithoutADatabaseEveryStatementFailsWithALogLine)
{
    documents.write("sqlite.db", std::string(4096, 'x'));
    // The game's connection, opened by the fixture on the file then empty, is opened again on it.
    Common::getInstance()->database.reopen();
    // Starts after the reopening, so the log lines of that are left out and only those of the
    // statements are searched.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Common::getInstance()->database.isOpen());
    EXPECT_EQ(queryInt("select 1"), -1);
    EXPECT_FALSE(run("create table t(a INTEGER);"));
    EXPECT_DOUBLE_EQ(Common::getInstance()->getJulianNow(), -1.0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: sqlError:select 1\n"), std::string::npos);
    EXPECT_NE(output.find("gx: sqlError:create table t(a INTEGER);\n"), std::string::npos);
}

TEST_F(SqlDatabaseTest, NoDocumentsDirectoryRefusesToOpen)
{
    // All three settings are removed so that none is left to fall back on; the last check makes
    // sure that no file is made in the working directory instead.
    ScopedSetting noDataDirectory(GxFileUtilsIOS::kDataDirectorySetting, std::nullopt);
    ScopedSetting noDataHome("XDG_DATA_HOME", std::nullopt);
    ScopedSetting noHome("HOME", std::nullopt);
    testing::internal::CaptureStdout();
    SqlDatabase database;
    EXPECT_FALSE(database.openDefault());
    EXPECT_GE(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_FALSE(std::filesystem::exists("sqlite.db"));
}

}  // namespace
}  // namespace gx::test
