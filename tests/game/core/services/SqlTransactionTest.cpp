/*
 * Checks that the writes made while an SqlTransaction is active are kept together or dropped
 * together. Constructing one begins the transaction, commit or rollback ends it, and the
 * destructor rolls back one that is still active. The writes go through run without naming the
 * transaction and fall under it because they share its connection. Each test starts from one
 * account row with 100 gold and no items, and reads it back once the transaction has ended.
 */
#include "game/core/services/SqlTransaction.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"

namespace gx::test {
namespace {

class SqlTransactionTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        ASSERT_TRUE(run("create table account(gold INTEGER, items INTEGER);"));
        ASSERT_TRUE(run("insert into account(gold, items) values(100, 0);"));
    }
    // The action of a purchase: two statements that belong together.
    static void buy()
    {
        // Together the two updates turn 100 gold and 0 items into 70 and 1, so a half-done
        // purchase would show in the numbers. ASSERT_TRUE returns from the function it stands in,
        // which is why buy returns void.
        ASSERT_TRUE(run("update account set gold = gold - 30;"));
        ASSERT_TRUE(run("update account set items = items + 1;"));
    }
};

TEST_F(SqlTransactionTest, CommittedWritesStayTogether)
{
    SqlTransaction transaction;
    ASSERT_TRUE(transaction.isActive());
    buy();
    EXPECT_TRUE(transaction.commit());
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(queryInt("select gold from account"), 70);
    EXPECT_EQ(queryInt("select items from account"), 1);
}

TEST_F(SqlTransactionTest, LeavingTheScopeWithoutACommitDropsEveryWrite)
{
    {
        // The inner block ends this transaction before the queries run and before the next one
        // begins on the same connection.
        SqlTransaction transaction;
        buy();
    }
    EXPECT_EQ(queryInt("select gold from account"), 100);
    EXPECT_EQ(queryInt("select items from account"), 0);
    SqlTransaction explicitRollback;
    buy();
    explicitRollback.rollback();
    EXPECT_FALSE(explicitRollback.commit()) << "an ended transaction has nothing to commit";
    EXPECT_EQ(queryInt("select gold from account"), 100);
}

TEST_F(SqlTransactionTest, ANestedTransactionDoesNotBeginAndTheOuterOneKeepsItsWrites)
{
    SqlTransaction outer;
    testing::internal::CaptureStdout();
    {
        // SQLite does not nest a begin within a transaction, so this one stays inactive and its
        // commit returns false.
        SqlTransaction inner;
        EXPECT_FALSE(inner.isActive());
        EXPECT_FALSE(inner.commit());
        // These writes belong to the outer transaction. The end of the inner one must not roll
        // back, or the item would be gone before the outer commit.
        buy();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(queryInt("select items from account"), 1);
}

TEST_F(SqlTransactionTest, AFailedCommitRollsBackAndSaysSo)
{
    // A deferred foreign key that is violated at commit time makes SQLite refuse the commit.
    ASSERT_TRUE(run("pragma foreign_keys = on;"));
    ASSERT_TRUE(run("create table parent(id INTEGER PRIMARY KEY);"));
    ASSERT_TRUE(run("create table child(parent INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"));
    SqlTransaction transaction;
    buy();
    // No parent has the id 7, but the deferred key lets the insert pass and is checked at the
    // commit.
    ASSERT_TRUE(run("insert into child(parent) values(7);"));
    testing::internal::CaptureStdout();
    // SQLite leaves the transaction open after refusing a commit for a foreign key, so commit has
    // to roll back itself; otherwise the purchase would stay pending.
    EXPECT_FALSE(transaction.commit());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("sqlError:commit;"), std::string::npos);
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(queryInt("select gold from account"), 100);
    EXPECT_EQ(queryInt("select count(*) from child"), 0);
}

// A full disk at the commit: SQLite rolls the transaction back itself, and the log says why once,
// without a failed rollback after it.
TEST_F(SqlTransactionTest, ACommitAFullDiskRefusesIsRolledBackByItselfAndToldOnce)
{
    SqlTransaction transaction;
    buy();
    // Held in the page cache until the commit writes it.
    ASSERT_TRUE(run("insert into account(gold, items) values(zeroblob(200000), 0);"));
    std::string output;
    {
        // The blob of 200000 bytes cannot fit in a file held to 8192. The limit ends with the
        // block, before the account is read again.
        const ScopedFileSizeLimit full(8192);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(transaction.commit());
        output = testing::internal::GetCapturedStdout();
    }
    EXPECT_NE(output.find("sqlError:commit;"), std::string::npos) << output;
    // SQLite has already ended the transaction, so a rollback sent now would fail and add a line
    // of its own.
    EXPECT_EQ(output.find("rollback"), std::string::npos) << output;
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(queryInt("select gold from account"), 100);
}

}  // namespace
}  // namespace gx::test
