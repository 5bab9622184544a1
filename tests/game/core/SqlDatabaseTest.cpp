#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/core/Common.h"
#include "game/core/SqlDatabase.h"
#include "tests/game/core/GameStateTestSupport.h"

namespace gx::test {
namespace {

using SqlDatabaseTest = GameStateTest;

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

TEST_F(SqlDatabaseTest, ReopeningKeepsWhatWasWritten)
{
    ASSERT_TRUE(run("create table kept(value INTEGER);"));
    ASSERT_TRUE(run("insert into kept(value) values(42);"));
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    EXPECT_EQ(queryInt("select value from kept"), 42);
}

TEST_F(SqlDatabaseTest, ADamagedFileIsRefusedAndLeftAsItWas)
{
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
