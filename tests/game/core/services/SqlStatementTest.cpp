/*
 * Checks prepared SQL statements against a SQLite database: values go into the placeholders in
 * order, rows are stepped through and read back by column name or index, and missing rows, missing
 * columns, oversized integers and failed statements give fixed results. Each test works on the
 * table pair, made in SetUp, or on tables it adds itself. What one statement writes is checked
 * through another one or through queryInt. Log lines are read with gtest's stdout capture, which
 * holds one capture at a time, so each is closed before the next opens.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/services/SqlStatement.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/core/services/GameStateTestSupport.h"

namespace gx::test {
namespace {

class SqlStatementTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        // Without "if not exists" the create succeeds only in a database that has no pair yet, so
        // rows of another test cannot slip in. A fatal failure here makes gtest skip the test
        // body.
        ASSERT_TRUE(run("create table pair(a INTEGER, b REAL);"));
    }
};

TEST_F(SqlStatementTest, ValuesBindInTheOrderOfTheirPlaceholders)
{
    SqlStatement insert("insert into pair(a, b) values(?, ?)");
    // The bind calls take no index: the first fills the first placeholder and the next one moves
    // on, so 7 goes to a and 2.5 to b.
    EXPECT_TRUE(insert.bindInt(7));
    EXPECT_TRUE(insert.bindDouble(2.5));
    ASSERT_TRUE(insert.execute());

    SqlStatement select("select a, b from pair");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.getInt("a"), 7);
    EXPECT_DOUBLE_EQ(select.getDouble("b"), 2.5);
    // One row was written, so the second step has none to move to and returns false.
    EXPECT_FALSE(select.step());
}

TEST_F(SqlStatementTest, TextIsBoundAsAValueAndReadBackWhole)
{
    ASSERT_TRUE(run("create table names(name TEXT);"));
    // Quotes, a statement separator and an embedded NUL stay data: nothing of them reaches the SQL.
    const std::string texts[] = {"gold.pack1", "it's'); drop table names; --", std::string("a\0b", 3), ""};
    for (const std::string& text : texts) {
        SqlStatement insert("insert into names(name) values(?)");
        EXPECT_TRUE(insert.bindText(text));
        ASSERT_TRUE(insert.execute());
    }
    // The rowids grow with each insert into this table, so the rows come back in the order of
    // texts and can be compared pair by pair.
    SqlStatement select("select name from names order by rowid");
    for (const std::string& text : texts) {
        ASSERT_TRUE(select.step());
        // Comparing as std::string covers the length too: the text with the NUL has to come back
        // with 3 bytes, not cut to "a".
        EXPECT_EQ(select.getTextAt(0), text);
    }
    EXPECT_FALSE(select.step());
    EXPECT_EQ(select.getTextAt(0), "") << "no current row";
    // The empty text has to be stored as a text of length 0, not as NULL. The query looks at the
    // stored value itself, whatever getTextAt makes of a NULL.
    EXPECT_EQ(queryInt("select count(*) from names where name is null"), 0);
}

TEST_F(SqlStatementTest, BindingPastTheLastParameterFailsWithoutEffect)
{
    SqlStatement insert("insert into pair(a, b) values(?, ?)");
    EXPECT_TRUE(insert.bindInt(1));
    EXPECT_TRUE(insert.bindDouble(2.0));
    testing::internal::CaptureStdout();
    // Both placeholders are filled, so a third value has nowhere to go: the call returns false and
    // logs one line.
    EXPECT_FALSE(insert.bindInt(3));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    ASSERT_TRUE(insert.execute());

    // The row holds 1 and 2.0, so the refused 3 replaced neither of them and did not keep the
    // statement from running.
    EXPECT_EQ(queryInt("select count(*) from pair where a = 1 and b = 2.0"), 1);
}

TEST_F(SqlStatementTest, ResetRunsTheStatementAgainFromTheFirstParameter)
{
    SqlStatement insert("insert into pair(a, b) values(?, ?)");
    const int rows[][2] = {{1, 10}, {2, 20}, {3, 30}};
    for (const auto& row : rows) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset. The
        // reset also takes the binding position back to the first placeholder; on the first pass
        // it has to be harmless on a statement that has not run.
        insert.reset();
        EXPECT_TRUE(insert.bindInt(row[0]));
        EXPECT_TRUE(insert.bindDouble(row[1]));
        ASSERT_TRUE(insert.execute());
    }
    EXPECT_EQ(queryInt("select count(*) from pair"), 3);
    // 1 * 10 + 2 * 20 + 3 * 30 = 140; a value left over from an earlier pass would give another
    // sum.
    EXPECT_EQ(queryInt("select sum(a * b) from pair"), 140);
}

TEST_F(SqlStatementTest, ReadsWithoutARowOrColumnGiveTheMissingValues)
{
    SqlStatement select("select a, b from pair");
    // An int that cannot be read is -1 and a double 0.0, whether no step was made yet or the step
    // found no row.
    EXPECT_EQ(select.getInt("a"), -1);  // before the first step
    EXPECT_FALSE(select.step());        // empty table
    EXPECT_EQ(select.getInt("a"), -1);
    EXPECT_DOUBLE_EQ(select.getDouble("b"), 0.0);
    EXPECT_EQ(select.getIntAt(0), -1);

    ASSERT_TRUE(run("insert into pair(a, b) values(5, null)"));
    SqlStatement again("select a, b from pair");
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.columnIndex("b"), 1);
    EXPECT_EQ(again.columnIndex("misspelt"), -1);
    EXPECT_EQ(again.getInt("misspelt"), -1);
    EXPECT_DOUBLE_EQ(again.getDouble("misspelt"), 0.0);
    // The columns are 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(again.getIntAt(2), -1);
    EXPECT_EQ(again.getInt("b"), 0);  // NULL reads as 0
}

TEST_F(SqlStatementTest, AnIntegerBeyondAnIntReadsAsTheNearestEndOfItsRangeWithOneLine)
{
    const struct {
        const char* stored;  // SQL of the value
        // Values outside the range of an int are clamped, not cut to their low 32 bits: 2147483648
        // is one too many and reads as 2147483647, where cutting would give -2147483648.
        int read;
        bool logged;
    } cases[] = {
        {"9223372036854775807", 2147483647, true},
        {"2147483648", 2147483647, true},
        {"2147483647", 2147483647, false},
        {"-2147483648", -2147483648, false},
        {"-2147483649", -2147483648, true},
        {"-9223372036854775808", -2147483648, true},
        {"-5", -5, false},
        // A REAL past the range, as SQLite leaves an integer sum that overflowed.
        {"9.3e18", 2147483647, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("delete from pair"));
        // The value is part of the SQL, so SQLite decides its type. An INTEGER column keeps 9.3e18
        // as a REAL, because it is above the largest 64-bit integer, 9223372036854775807.
        ASSERT_TRUE(run(std::string("insert into pair(a, b) values(") + c.stored + ", 0)"));
        SqlStatement select("select a from pair");
        ASSERT_TRUE(select.step());
        // The capture begins after the step, so the two reads below are all that can add lines to
        // it.
        testing::internal::CaptureStdout();
        EXPECT_EQ(select.getInt("a"), c.read) << c.stored;
        EXPECT_EQ(select.getIntAt(0), c.read) << c.stored;
        const std::string output = testing::internal::GetCapturedStdout();
        if (c.logged) {
            // One line per read, naming the statement and the column.
            EXPECT_EQ(countLogLines(output), 2) << c.stored << "\n" << output;
            EXPECT_NE(output.find("select a from pair: column a holds "), std::string::npos) << output;
            EXPECT_NE(output.find(std::to_string(c.read) + " is read"), std::string::npos) << output;
        } else {
            EXPECT_EQ(output, "") << c.stored;
        }
    }
}

TEST_F(SqlStatementTest, AStatementThatCannotBePreparedLogsItsTextAndFails)
{
    testing::internal::CaptureStdout();
    // The statement is prepared in the constructor, so its log lines come from this line and the
    // capture has to be open before it.
    SqlStatement broken("select nothing from nowhere");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: sqlError:select nothing from nowhere\n"), std::string::npos);
    EXPECT_FALSE(broken.isPrepared());
    EXPECT_FALSE(broken.bindInt(1));
    EXPECT_FALSE(broken.step());
    EXPECT_FALSE(broken.execute());
    EXPECT_EQ(broken.getIntAt(0), -1);
}

TEST_F(SqlStatementTest, AFailedWriteIsReportedAndLogged)
{
    ASSERT_TRUE(run("create table keyed(key INTEGER PRIMARY KEY, qty INTEGER);"));
    ASSERT_TRUE(run("insert into keyed(key, qty) values(1, 5)"));
    SqlStatement duplicate("insert into keyed(key, qty) values(?, ?)");
    duplicate.bindInt(1);
    duplicate.bindInt(9);
    testing::internal::CaptureStdout();
    // Key 1 is taken, so the primary key refuses the row when the statement runs, not when it is
    // prepared.
    EXPECT_FALSE(duplicate.execute());
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    // The quantity is still 5, not the 9 of the refused row.
    EXPECT_EQ(queryInt("select qty from keyed where key = 1"), 5);
}

// A failure that lasts (a statement run every frame) is logged once; again when the statement fails
// for another reason, when another statement fails, and once it has succeeded in between.
TEST_F(SqlStatementTest, ALastingFailureIsLoggedOnceAndAgainOnlyWhenItChanges)
{
    ASSERT_TRUE(run("create table big(v INTEGER);"));
    // The smallest 64-bit integer has no positive counterpart, so abs(v) on it is an error in
    // SQLite. That statement prepares well and fails only when stepped.
    ASSERT_TRUE(run("insert into big(v) values(-9223372036854775808)"));
    const auto linesOf = [](const char* sql, int times) {
        testing::internal::CaptureStdout();
        for (int time = 0; time < times; ++time) {
            // A new statement on each pass, as code run every frame would make it, so what was
            // already logged has to be remembered outside the single SqlStatement.
            SqlStatement statement(sql);
            statement.step();
        }
        return countLogLines(testing::internal::GetCapturedStdout());
    };
    const struct {
        const char* name;
        // Run before the statement, on a statement of its own.
        const char* before;
        const char* sql;
        // Its log lines over 60 runs: a statement that cannot be prepared logs its text and SQLite's
        // reason, one that fails a step a line with both.
        int lines;
    } cases[] = {
        {"cannot be prepared, every frame", nullptr, "select a from gone", 2},
        {"the same, still failing", nullptr, "select a from gone", 0},
        {"the same, succeeding", "create table gone(a INTEGER)", "select a from gone", 0},
        {"the same failure after that success", "drop table gone", "select a from gone", 2},
        {"the same statement for another reason", "create table gone(b INTEGER)", "select a from gone", 2},
        {"another statement failing", nullptr, "select c from gone", 2},
        {"the first again, as it failed last", nullptr, "select a from gone", 0},
        {"a step that fails every frame", nullptr, "select abs(v) from big", 1},
    };
    // The order of the cases matters, as each builds on the table and the failures before it. The
    // third succeeds on an empty table, which is why the fourth logs 2 lines again for the same
    // text. The seventh logs none although another statement failed in between, so failures are
    // remembered per statement, not just the last one.
    for (const auto& c : cases) {
        if (c.before != nullptr) {
            ASSERT_TRUE(run(c.before)) << c.name;
        }
        EXPECT_EQ(linesOf(c.sql, 60), c.lines) << c.name;
    }
}

TEST_F(SqlStatementTest, ARowLoopThatStoppedOnAnErrorTellsItFromOneThatReadEveryRow)
{
    ASSERT_TRUE(run("create table big(v INTEGER);"));
    ASSERT_TRUE(run("insert into big(v) values(1), (-9223372036854775808)"));
    const struct {
        const char* sql;
        int rows;
        bool failed;
    } cases[] = {{"select v from big", 2, false}, {"select abs(v) from big", 1, true}};
    // abs(1) gives a row and abs of the second value fails, so that loop ends after 1 row. Its
    // step returns false just as at a normal end, and hasFailed alone tells the two apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        SqlStatement loop(c.sql);
        EXPECT_FALSE(loop.hasFailed());
        int rows = 0;
        testing::internal::CaptureStdout();
        while (loop.step()) {
            ++rows;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(loop.hasFailed(), c.failed);
    }
    SqlStatement broken("select nothing from nowhere");
    // A statement that could not be prepared counts as failed before any step.
    EXPECT_TRUE(broken.hasFailed());
}

}  // namespace
}  // namespace gx::test
