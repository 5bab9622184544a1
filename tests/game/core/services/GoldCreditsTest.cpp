// The game's one place that credits a gold pack bought in the store: every "gold" row of the
// product adds its points, the gold and the record of the transaction commit together, a recorded
// transaction is never credited again, and whatever cannot be checked or written credits nothing
// and asks the store to keep the purchase.
#include "game/core/services/GoldCredits.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/services/gameDatabaseSetup.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/support/OtherProgramsLock.h"

namespace gx::test {
namespace {

using Credit = PurchaseCreditor::Credit;

constexpr const char* kMasterData = R"({"config": {}, "fullad": [], "gold": [
    {"itemid": "gold.pack1", "point": 300}, {"itemid": "gold.twin", "point": 100},
    {"itemid": "gold.twin", "point": 250.9}]})";

class GoldCreditsTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        ASSERT_TRUE(Common::getInstance()->parseConfig(kMasterData));
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
    }
    static Credit credit(const std::string& transaction, const std::string& product)
    {
        return GoldCredits::getInstance()->creditPurchase(transaction, product);
    }
    static int gold() { return queryInt("select gold from common"); }
    static int records() { return queryInt("select count(*) from store_credited"); }
    // The saved gold, every digit, after a new transaction of a pack of the point (JSON) is
    // credited on the held gold (SQL).
    // The saved gold after the credit; `output` (when given) takes what was logged meanwhile.
    static std::string creditPack(const std::string& held, const std::string& point, int transaction,
        std::string* output = nullptr)
    {
        EXPECT_TRUE(Common::getInstance()->parseConfig(
            R"({"config": {"MESSAGE_STORE_GOLD_NOT_KEPT": "Full: %d not kept."}, "fullad": [], "gold": [{"itemid": "gold.pack1", "point": )" +
            point + "}]}"));
        NativeAccessObjC::getInstance()->requestLog().clear();
        EXPECT_TRUE(run("update common set gold = " + held));
        testing::internal::CaptureStdout();
        EXPECT_EQ(credit(std::to_string(transaction), "gold.pack1"), Credit::Credited);
        const std::string logged = testing::internal::GetCapturedStdout();
        if (output != nullptr) {
            *output = logged;
        }
        return queryText("select gold from common");
    }
};

TEST_F(GoldCreditsTest, EachTransactionIsCreditedOnceByEveryRowOfItsProduct)
{
    const struct {
        const char* transaction;
        const char* product;
        Credit credit;
        int gold;
        int records;
        // The one log line of the step; "" for none.
        const char* logged;
    } steps[] = {
        {"1", "gold.pack1", Credit::Credited, 300, 1, ""},
        {"1", "gold.pack1", Credit::AlreadyCredited, 300, 1, ""},
        // Both rows of the identifier, each as a whole number: 100 + 250.
        {"2", "gold.twin", Credit::Credited, 650, 2, ""},
        // A product no row sells has no known worth: nothing is credited or recorded, and it waits
        // for a master data that sells it.
        {"3", "gold.none", Credit::UnknownProduct, 650, 2, "transaction 3 is of product gold.none"},
        {"3", "gold.none", Credit::UnknownProduct, 650, 2, "transaction 3 is of product gold.none"},
        {"2", "gold.twin", Credit::AlreadyCredited, 650, 2, ""},
        // Credited before is done with, whatever the master data sells now.
        {"1", "gold.none", Credit::AlreadyCredited, 650, 2, ""},
    };
    for (const auto& step : steps) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(credit(step.transaction, step.product), step.credit) << step.transaction << " " << step.product;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gold(), step.gold) << step.transaction << " " << step.product;
        EXPECT_EQ(records(), step.records) << step.transaction << " " << step.product;
        EXPECT_EQ(queryInt("select typeof(gold) = 'integer' from common"), 1);
        EXPECT_EQ(countLogLines(output), *step.logged == '\0' ? 0 : 1) << step.transaction << " " << output;
        EXPECT_NE(output.find(step.logged), std::string::npos) << step.transaction << " " << output;
    }
    GoldCredits::getInstance()->purchaseFinished("1");
    EXPECT_EQ(records(), 1) << "the record goes with the finished transaction";
}

TEST_F(GoldCreditsTest, APackThatBringsNoGoldIsNoProductAndCreditsNothing)
{
    // A point below 1, past the most gold a pack may bring, or not a number: the row is no pack, so
    // its purchase waits in the store (unrecorded) for a master data that sells it, rather than
    // being finished for nothing. So is a row whose product is no text.
    const char* rows[] = {R"("point": -300)", R"("point": -2147483649)", R"("point": 1e300)", R"("point": "300")",
        R"("point": 0)", R"("point": 0.5)", R"("point": null)", R"("point": [])", R"("point": 2147483648)", ""};
    int transaction = 100;
    for (const char* row : rows) {
        const std::string separator = *row == '\0' ? "" : ", ";
        ASSERT_TRUE(Common::getInstance()->parseConfig(
            R"({"config": {}, "fullad": [], "gold": [{"itemid": "gold.pack1")" + separator + row + "}]}"));
        ASSERT_TRUE(run("update common set gold = 224"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(credit(std::to_string(++transaction), "gold.pack1"), Credit::UnknownProduct) << row;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gold(), 224) << row;
        EXPECT_EQ(records(), 0) << row;
        EXPECT_NE(output.find("gold[0].point"), std::string::npos) << row << ": the row is named\n" << output;
    }
    ASSERT_TRUE(Common::getInstance()->parseConfig(
        R"({"config": {}, "fullad": [], "gold": [{"itemid": 12, "point": 300}, {"point": 300},
            {"itemid": "", "point": 300}]})"));
    for (const char* product : {"", "12"}) {
        EXPECT_EQ(credit(std::to_string(++transaction), product), Credit::UnknownProduct) << product;
    }
    EXPECT_EQ(gold(), 224);
}

TEST_F(GoldCreditsTest, EveryRecordThatReadsAsTheIdCountsAsCredited)
{
    // However the record's value was stored, by the game or by something else: the id it reads as.
    const struct {
        const char* name;
        const char* record;
        bool credited;
    } cases[] = {
        {"a text", "'7'", true},
        {"a blob of the text", "x'37'", true},
        {"another text", "'07'", false},
        {"another blob", "x'3037'", false},
        {"the empty text", "''", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("drop table if exists store_credited"));
        ASSERT_TRUE(run("CREATE TABLE store_credited(transaction_id TEXT PRIMARY KEY)"));
        ASSERT_TRUE(run(std::string("insert into store_credited values(") + c.record + ")"));
        ASSERT_TRUE(run("update common set gold = 0"));
        EXPECT_EQ(credit("7", "gold.pack1"), c.credited ? Credit::AlreadyCredited : Credit::Credited) << c.name;
        EXPECT_EQ(gold(), c.credited ? 0 : 300) << c.name;
        GoldCredits::getInstance()->purchaseFinished("7");
        EXPECT_EQ(queryInt("select count(*) from store_credited"), c.credited ? 0 : 1)
            << c.name << ": the record goes with the finished transaction";
    }
}

TEST_F(GoldCreditsTest, TheGoldStaysAWholeNumberInItsRangeWhateverTheSaveHolds)
{
    const struct {
        const char* held;   // the saved gold, as SQL
        const char* point;  // the pack's "point", as JSON
        const char* gold;   // the saved gold after the credit, every digit
        // What the player is told: the gold paid for that was not kept.
        std::vector<std::string> told;
        // What the log says of the saved gold ("" for nothing).
        const char* logged;
    } cases[] = {
        {"224", "300", "524", {}, ""},
        {"2147483347", "300", "2147483647", {}, ""},
        // Near the top of the gold a save holds, the sum stops there (SQLite's sum would have
        // overflowed into a REAL from 2^63 - 1 on), and the player hears what was not kept.
        {"2147483000", "1000", "2147483647", {"Full: 353 not kept."}, ""},
        {"9223372036854775807", "300", "2147483647", {"Full: 300 not kept."},
            "column gold holds 9223372036854775807, outside the range of an int; 2147483647 is read"},
        {"2147483648", "300", "2147483647", {"Full: 300 not kept."},
            "column gold holds 2147483648, outside the range of an int; 2147483647 is read"},
        // A save below 0, or holding no number, counts as none.
        {"-5", "300", "300", {}, "gold: the saved gold is -5, outside 0 to 2147483647; 0 is used"},
        {"'abc'", "300", "300", {}, "gold: the saved gold is no number; 0 is used"},
        {"null", "300", "300", {}, "gold: the saved gold is no number; 0 is used"},
    };
    int transaction = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " + " + c.point);
        std::string output;
        const std::string gold = creditPack(c.held, c.point, ++transaction, &output);
        EXPECT_EQ(gold, c.gold);
        EXPECT_EQ(queryText("select typeof(gold) from common"), "integer");
        EXPECT_EQ(alertsShown(), c.told);
        if (*c.logged != '\0') {
            EXPECT_NE(output.find(c.logged), std::string::npos) << output;
        } else {
            EXPECT_EQ(output.find("gold: the saved gold"), std::string::npos) << output;
        }
    }
}

TEST_F(GoldCreditsTest, WhatCannotBeCheckedOrWrittenCreditsNothing)
{
    const struct {
        const char* name;
        const char* sabotage;
    } cases[] = {
        // A save that lost the row of its gold: nothing holds the gold to add to, and its update
        // would change nothing.
        {"no row of the gold", "delete from common;"},
        // Of another shape, and it cannot be moved aside: a view that reads nothing that exists
        // fails every rename in the file.
        {"a record that cannot be mended",
            "create table store_credited(other TEXT); create view broken as select * from nowhere;"},
        // The connection's own triggers stand for a database that refuses a write.
        {"the gold refused", "create temp trigger refuse before update on common begin select raise(abort, 'no'); end;"},
        {"the record refused",
            "create table store_credited(transaction_id TEXT PRIMARY KEY); create temp trigger refuse before insert "
            "on main.store_credited begin select raise(abort, 'no'); end;"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("drop view if exists broken;"));
        ASSERT_TRUE(run("drop table if exists store_credited;"));
        ASSERT_TRUE(run("drop trigger if exists refuse;"));
        ASSERT_TRUE(run("insert into common(gold) select 0 where not exists (select 1 from common);"));
        ASSERT_TRUE(run("update common set gold = 224;"));
        ASSERT_EQ(sqlite3_exec(Common::getInstance()->database.connection(), c.sabotage, nullptr, nullptr, nullptr),
            SQLITE_OK)
            << c.name;
        testing::internal::CaptureStdout();
        EXPECT_EQ(credit("7", "gold.pack1"), Credit::NotNow) << c.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(queryInt("select count(*) from common where gold is not 224"), 0) << c.name << ": no gold added";
        // No record (the table may be gone with the rolled-back transaction that made it).
        EXPECT_LE(queryInt("select count(*) from store_credited where transaction_id = '7'"), 0) << c.name;
    }

    ASSERT_TRUE(run("drop trigger if exists refuse;"));
    ASSERT_TRUE(run("drop table store_credited;"));
    Common::getInstance()->configError = "syntax error at line 1 near: ";
    testing::internal::CaptureStdout();
    EXPECT_EQ(credit("7", "gold.pack1"), Credit::NotNow) << "no master data to credit from";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gold(), 224);
    Common::getInstance()->configError.clear();
    EXPECT_EQ(credit("7", "gold.pack1"), Credit::Credited);
    EXPECT_EQ(gold(), 524);
}

// A purchase the store reports while another program holds the save or the disk is full credits
// nothing and waits in the store; reported again once the save answers, it is credited once, at
// once, also when a flush left the file closed and a frame tried to open it just before the other
// program let go.
TEST_F(GoldCreditsTest, APurchaseThatArrivesWhileTheSaveCannotBeWrittenIsCreditedOnceItAnswers)
{
    SqlDatabase& database = Common::getInstance()->database;
    const std::string path = databasePath();
    // What keeps the save from being written, made as the purchase arrives and ended before it is
    // reported again.
    using Problem = std::function<std::shared_ptr<void>()>;
    const struct {
        const char* name;
        Problem make;
    } cases[] = {
        {"another program holds the save",
            [&path] { return std::make_shared<OtherProgramsLock>(path); }},
        {"another program reads the save (the commit is refused)",
            [&path] { return std::make_shared<OtherProgramsLock>(path, OtherProgramsLock::Kind::kShared); }},
        // Smaller than the save already is: nothing more can be written.
        {"the disk is full", [] { return std::make_shared<ScopedFileSizeLimit>(4096); }},
        {"another program holds the save and a flush left it closed",
            [&path, &database] {
                auto other = std::make_shared<OtherProgramsLock>(path);
                EXPECT_FALSE(database.reopen());
                EXPECT_FALSE(database.isOpen());
                return other;
            }},
    };
    ASSERT_TRUE(run("create table if not exists store_credited(transaction_id TEXT PRIMARY KEY);"));
    const auto saved = [&path](const std::string& id) {
        return std::to_string(queryFileInt(path, "select gold from common")) + " G, " +
               std::to_string(queryFileInt(path, "select count(*) from store_credited where transaction_id = '" + id +
                                                     "'")) +
               " record";
    };
    int transaction = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(database.canSaveNow());
        ASSERT_TRUE(run("update common set gold = 100;"));
        ASSERT_TRUE(database.reopen());
        const std::string id = std::to_string(++transaction);
        std::vector<Credit> answers;
        testing::internal::CaptureStdout();
        {
            const std::shared_ptr<void> problem = c.make();
            answers.push_back(credit(id, "gold.pack1"));
            // A frame's read tries the closed file while the other program still holds it.
            Common::getInstance()->getJulianNow();
        }
        const std::string afterProblem = saved(id);
        answers.push_back(credit(id, "gold.pack1"));
        answers.push_back(credit(id, "gold.pack1"));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(afterProblem, "100 G, 0 record") << "nothing credited";
        EXPECT_EQ(answers, (std::vector<Credit>{Credit::NotNow, Credit::Credited, Credit::AlreadyCredited})) << output;
        EXPECT_EQ(saved(id), "400 G, 1 record") << "credited once, once the save answers";
        EXPECT_TRUE(database.canSave());
    }
}

}  // namespace
}  // namespace gx::test
