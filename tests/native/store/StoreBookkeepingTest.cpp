// The store's bookkeeping tables as a save may hold them: the record of credited transactions and
// the store's journal of another shape or missing, and journal rows the store cannot use. Each is
// mended when it is opened, keeping what it held that still reads, so a purchase waiting in the
// journal is credited at the next start, exactly once, and the player is told nothing untrue.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/services/GoldCredits.h"
#include "native/store/LocalStore.h"
#include "native/store/StoreJournal.h"
#include "native/store/StorePurchases.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/native/store/StoreTestSupport.h"

namespace native::test {
namespace {

using gx::test::countOf;

// The first start mends and credits. The two after it must find nothing left to do, which shows
// that the mended tables read as whole and are not mended or credited again.
constexpr int kStarts = 3;
// Has to equal the points the test master data gives gold.pack1, since the gold checks below are
// multiples of it.
constexpr int kPackPoints = 300;

// Tests that loop over cases give each case a save of its own, set up by beginSave(), and let go
// of m_purchases at the end of the case, before that save goes out of scope. The other tests work
// on the save the fixture provides.
class StoreBookkeepingTest : public StoreStartTest {
protected:
    // The case's save begun as at a first launch: the game's tables and their first rows.
    static void beginSave()
    {
        // The tables and rows go in through the reopened connection, so this comes first. A failed
        // assertion leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(Common::getInstance()->database.reopen());
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
    }
    static int tableCount(const std::string& name)
    {
        // The type is part of the query so that a view or trigger of the same name does not pass
        // for a table that was kept.
        return queryInt("select count(*) from sqlite_master where type = 'table' and name = '" + name + "'");
    }
};

// Each case leaves one paid purchase, alters the tables around it, then starts the store side
// several times. Gold, journal, credit marks and alerts must come out the same in every case; only
// the table kept aside, the rows left over and the lines logged differ.
TEST_F(StoreBookkeepingTest, AWaitingPurchaseIsCreditedOnceWhateverShapeTheBookkeepingIsIn)
{
    const struct {
        const char* name;
        // Done to the save after the purchase was left waiting in it.
        const char* change;
        // Where the table of another shape was kept, "" when none was.
        const char* keptAs;
        // Rows left where they are in the journal or the table it was moved to, never credited;
        // null when nothing is left anywhere.
        const char* leftRows;
        // What leftRows must count after every start; not looked at when leftRows is null.
        int leftRowCount;
        // The log lines of each start about journal rows skipped.
        int skipped;
    } cases[] = {
        {"a record table of another shape", "drop table store_credited; create table store_credited(tid TEXT);",
            "store_credited_old", "select count(*) from store_credited_old", 0, 0},
        {"no record table", "drop table store_credited;", "", nullptr, 0, 0},
        {"a record table that is a view",
            "alter table store_credited rename to hidden; create view store_credited as select * from hidden;", "",
            nullptr, 0, 0},
        // The trigger leaves with the table it was on.
        {"a record table refusing records",
            "create trigger refuse before insert on store_credited begin select raise(abort, 'no'); end;",
            "store_credited_old", "select count(*) from sqlite_master where type = 'trigger' and tbl_name = "
            "'store_credited_old'", 1, 0},
        // The purchase behind the view is credited.
        {"a journal that is a view",
            "alter table store_journal rename to hidden; create view store_journal as select * from hidden;", "",
            "select count(*) from hidden", 1, 0},
        {"a journal of another shape",
            "alter table store_journal rename to earlier; create table store_journal(id TEXT, product TEXT, state "
            "TEXT); insert into store_journal select cast(id as text), product, cast(state as text) from earlier; "
            "insert into store_journal values('x7', 'gold.pack1', '1'); drop table earlier;",
            "store_journal_old", "select count(*) from store_journal_old where id = 'x7'", 1, 0},
        {"journal rows the store cannot use",
            "insert into store_journal(id, product, state) values(20, '', 1), (21, 'gold.pack1', 9), "
            "(22, 'gold.pack1', 'paid');",
            "", "select count(*) from store_journal where id in (20, 21, 22)", 3, 3},
    };
    for (const auto& c : cases) {
        const gx::test::CaseSave save;
        ASSERT_NO_FATAL_FAILURE(beginSave()) << c.name;
        // The record table as the game makes it.
        ASSERT_TRUE(run("CREATE TABLE IF NOT EXISTS store_credited(transaction_id TEXT PRIMARY KEY);")) << c.name;
        // The purchase goes in before the change, so that the changes which rename or copy the
        // journal carry its row along.
        leaveWaitingPurchase("gold.pack1");
        ASSERT_NE(Common::getInstance()->database.connection(), nullptr);
        ASSERT_TRUE(gx::test::runScript(c.change)) << c.name;

        // Inside the loop this counter hides the helper run(), so a statement needed there has to
        // go through another helper.
        for (int run = 1; run <= kStarts; ++run) {
            // Emptied at every start so that nothing requested during an earlier start counts
            // against this one.
            NativeAccessObjC::getInstance()->requestLog().clear();
            testing::internal::CaptureStdout();
            start();
            const std::string output = testing::internal::GetCapturedStdout();
            // The total is compared and not the gain: 300 after the first start and still 300
            // after the third. A second credit would show as 600.
            EXPECT_EQ(gold(), kPackPoints) << c.name << ", start " << run << ": credited once\n" << output;
            // Counts the pack's waiting rows and not the whole table, because the last case leaves
            // rows 20 to 22 in the journal for good.
            EXPECT_EQ(queryInt("select count(*) from store_journal where product = 'gold.pack1' and state = 1 and "
                               "id not in (20, 21, 22)"),
                0)
                << c.name << ", start " << run << ": the purchase is finished";
            // The mark guards a credit only until the store has finished the transaction. One
            // still here would mean the finishing or the clean-up after it did not happen.
            EXPECT_EQ(creditMarks(), 0) << c.name << ", start " << run;
            EXPECT_EQ(shownAlert(), "") << c.name << ", start " << run << ": no word of a credit that waits";
            EXPECT_EQ(gx::test::alertsShown(), std::vector<std::string>{}) << c.name << ", start " << run;
            // Looked at after every start, so later starts are seen neither to use up nor to
            // multiply what was left. With the journal that was a view, the purchase's row still
            // sits in hidden at the second and third start, yet the gold stays at 300.
            if (c.leftRows != nullptr) {
                EXPECT_EQ(queryInt(c.leftRows), c.leftRowCount) << c.name << ", start " << run;
            }
            // Unusable rows stay in the live journal, so all three are reported again at each
            // start. The row x7 gives no such line, because it went aside with its whole table.
            EXPECT_EQ(countOf(output, "cannot be read; it is skipped and left as it is"), c.skipped)
                << c.name << ", start " << run << ": one line for each row skipped\n" << output;
        }
        // An empty name stands for the cases with no table to look for under an old name, such as
        // a record table that was simply missing.
        if (*c.keptAs != '\0') {
            EXPECT_EQ(tableCount(c.keptAs), 1) << c.name << ": the old table is kept in the file, never dropped";
        }
        // Ends this case's store side while its save still exists, so that nothing of it reaches
        // into the next case.
        m_purchases.reset();
    }
}

TEST_F(StoreBookkeepingTest, ARecordOfAnotherShapeKeepsItsCreditedTransactionsSoNoneIsCreditedTwice)
{
    leaveWaitingPurchase("gold.pack1");
    // The journal's id is a number, while the credit is recorded under its text, so it is
    // converted here.
    const std::string transaction = std::to_string(queryInt("select id from store_journal"));
    // Crediting directly, without the store hearing of it, leaves what a run killed before the
    // finishing leaves: the gold paid, the record written and the journal row still open.
    ASSERT_EQ(GoldCredits::getInstance()->creditPurchase(transaction, "gold.pack1"), PurchaseCreditor::Credit::Credited);
    ASSERT_EQ(gold(), kPackPoints);
    // The record of the credit, in a table of another shape that still names its column.
    ASSERT_TRUE(gx::test::runScript("alter table store_credited rename to earlier; create table store_credited(transaction_id "
                    "INTEGER, note TEXT); insert into store_credited(transaction_id) select cast(transaction_id as "
                    "integer) from earlier; drop table earlier;"));

    // The record now holds the id as an integer where the game writes text. The start has to see
    // both as the same transaction and only finish it; a record lost in the mending would bring
    // the gold to 600.
    for (int run = 1; run <= kStarts; ++run) {
        start();
        EXPECT_EQ(gold(), kPackPoints) << "start " << run << ": the purchase was credited before";
        EXPECT_EQ(journalRows(), 0) << "start " << run;
        EXPECT_EQ(shownAlert(), "") << "start " << run;
    }
    EXPECT_EQ(queryInt("select count(*) from store_credited_old"), 1) << "the old table is kept";
}

TEST_F(StoreBookkeepingTest, ACreditRecordedInAnyFormOfItsIdIsNeverCreditedAgain)
{
    // Transaction 1 is credited and not yet finished; its record's table of another shape is mended.
    for (const CreditRecordForm& c : kCreditRecordForms) {
        const gx::test::CaseSave save;
        ASSERT_NO_FATAL_FAILURE(beginSave()) << c.name;
        leaveWaitingPurchase("gold.pack1");
        // The first transaction of a new journal has id 1, so the id can be written out here
        // instead of being read back.
        ASSERT_EQ(GoldCredits::getInstance()->creditPurchase("1", "gold.pack1"), PurchaseCreditor::Credit::Credited)
            << c.name;
        // Run after the credit, so that the gold is already paid when the form of its record is
        // changed.
        ASSERT_TRUE(gx::test::runScript(c.record)) << c.name;

        for (int run = 1; run <= kStarts; ++run) {
            start();
            EXPECT_EQ(gold(), kPackPoints) << c.name << ", start " << run << ": credited once";
            EXPECT_EQ(journalRows(), 0) << c.name << ", start " << run << ": the purchase is finished";
            EXPECT_EQ(shownAlert(), "") << c.name << ", start " << run;
        }
        m_purchases.reset();
    }
}

TEST_F(StoreBookkeepingTest, OfJournalRowsRepeatingAnIdTheFirstIsKeptAndPurchasesGoOn)
{
    // The id column has no key, which is what lets three rows share id 1. Two of them are alike
    // and the third names another product, so keeping the wrong row would change the amount
    // credited.
    ASSERT_TRUE(gx::test::runScript(
        "drop table if exists store_journal; create table store_journal(id TEXT, product TEXT, state INTEGER, error TEXT); "
        "insert into store_journal values('1', 'gold.pack1', 1, ''), ('1', 'gold.pack1', 1, ''), "
        "('1', 'gold.pack2', 1, ''), ('2', 'gold.pack2', 2, 'x');"));
    for (int run = 1; run <= kStarts; ++run) {
        testing::internal::CaptureStdout();
        start();
        const std::string output = testing::internal::GetCapturedStdout();
        // Crediting the repeated row too would give 600, and crediting the gold.pack2 row, worth
        // 1000, would give 1300. The row of id 2 is in state 2 and adds no gold, but it is
        // finished like the rest.
        EXPECT_EQ(gold(), kPackPoints) << "start " << run << ": the first row of the id, credited once\n" << output;
        EXPECT_EQ(journalRows(), 0) << "start " << run;
        EXPECT_EQ(shownAlert(), "") << "start " << run;
        // The second and third rows repeat id 1, hence two. Later starts read the mended journal,
        // where each id stands once, and have nothing to report.
        EXPECT_EQ(countOf(output, "2 journal rows repeat the id of an earlier row"), run == 1 ? 1 : 0)
            << "start " << run << "\n" << output;
    }
    EXPECT_EQ(queryInt("select count(*) from store_journal_old"), 4) << "the old rows are kept";

    // The purchase keeps this object's address until it has called onResult, so the buyer must
    // live through the frames below.
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    // One frame brings the product answer, which queues the payment, and the next puts up the
    // confirmation.
    frames(2);
    ASSERT_NE(AlertView::topmost(), nullptr);
    AlertView::topmost()->choose(LocalStore::kBuyButtonIndex);
    frame();
    EXPECT_TRUE(buyer.lastResult) << "a later purchase goes through";
    EXPECT_EQ(gold(), 2 * kPackPoints);
}

// An AUTOINCREMENT table refuses new rows once its counter stands at 9223372036854775807, the
// largest id SQLite has, even with lower ids free. A purchase must then get a free id instead of
// failing.
TEST_F(StoreBookkeepingTest, PurchasesGoOnWhenTheCounterOfIdsIsAtTheTop)
{
    // Credits left recorded (a kill between the store's finishing and the record's removal leaves
    // them), in the forms a record may take, and the counter of ids at the top.
    const struct {
        const char* name;
        const char* change;
        // The id the new transaction takes: the lowest neither in the journal nor recorded.
        int id;
    } cases[] = {
        {"the counter at the top",
            "insert into store_credited values('1'), (x'32'), ('4'); insert into sqlite_sequence "
            "values('store_journal', 9223372036854775807);",
            3},
        {"a recorded credit at the top, which the counter is kept above",
            "insert into store_credited values('9223372036854775807'), ('2');", 1},
        {"the counter and the journal at the top",
            "insert into store_journal(id, product, state) values(9223372036854775807, 'gold.pack9', 1), (1, "
            "'gold.pack9', 1);",
            2},
    };
    // The expected ids follow from what is taken. Records 1, 2 (held as a blob) and 4 leave 3;
    // records at the top and 2 leave 1; journal rows at the top and 1 leave 2.
    for (const auto& c : cases) {
        const gx::test::CaseSave save;
        ASSERT_NO_FATAL_FAILURE(beginSave()) << c.name;
        // Opening the journal creates its table, and with an AUTOINCREMENT table SQLite provides
        // sqlite_sequence. The changes write to both, so this must come before them.
        ASSERT_TRUE(StoreJournal().open()) << c.name;
        ASSERT_TRUE(run("CREATE TABLE IF NOT EXISTS store_credited(transaction_id TEXT PRIMARY KEY);")) << c.name;
        ASSERT_TRUE(gx::test::runScript(c.change)) << c.name;

        NativeAccessObjC::getInstance()->requestLog().clear();
        start();
        // Both rounds expect the same id: finishing the first purchase removes its journal row and
        // its record, so that id is the lowest free one again.
        for (int purchase = 1; purchase <= 2; ++purchase) {
            testing::internal::CaptureStdout();
            Buyer buyer;
            m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
            frames(2);
            // Read while the confirmation is open, since the payment is journaled before the
            // player answers and its row is gone once the purchase is finished.
            EXPECT_EQ(queryInt("select count(*) from store_journal where product = 'gold.pack1' and id = " +
                               std::to_string(c.id)),
                1)
                << c.name << ", purchase " << purchase;
            ASSERT_NE(AlertView::topmost(), nullptr) << c.name;
            AlertView::topmost()->choose(LocalStore::kBuyButtonIndex);
            frame();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(buyer.calls, 1) << c.name << ", purchase " << purchase << "\n" << output;
            EXPECT_TRUE(buyer.lastResult) << c.name << ", purchase " << purchase << "\n" << output;
            // An id that matched a leftover record would make the purchase look credited already:
            // it would be finished and the gold would not move.
            EXPECT_EQ(gold(), purchase * kPackPoints) << c.name << ", purchase " << purchase << ": credited once";
            EXPECT_EQ(shownAlert(), "") << c.name << ", purchase " << purchase;
            // SQLite reports used-up ids with the same error code as a full disk, so the refused
            // insert must not be passed on to the player as one.
            EXPECT_EQ(gx::test::alertsShown(), std::vector<std::string>{}) << c.name << ": no word of a full disk";
            EXPECT_TRUE(Common::getInstance()->database.canSave()) << c.name;
        }
        m_purchases.reset();
    }
}

TEST_F(StoreBookkeepingTest, ANewPurchaseNeverGetsTheIdOfARecordedCredit)
{
    // Records of credits left behind, as a kill between the store's finishing and the record's
    // removal leaves them, and the journal's counter of ids lost, however the journal went. The
    // records that are no whole numbers are no journal ids and must not move the counter.
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"the journal dropped", "drop table store_journal;"},
        {"the journal made again",
            "drop table store_journal; create table store_journal(id INTEGER PRIMARY KEY AUTOINCREMENT, product TEXT "
            "NOT NULL, state INTEGER NOT NULL, error TEXT NOT NULL DEFAULT '');"},
        {"a journal of another shape",
            "drop table store_journal; create table store_journal(id INTEGER PRIMARY KEY, product TEXT, state INTEGER);"},
        {"records of another shape",
            "drop table store_journal; drop table store_credited; create table store_credited(transaction_id INTEGER, "
            "note TEXT); insert into store_credited(transaction_id) values(1), (2), (7.5), ('x9');"},
    };
    for (const auto& c : cases) {
        const gx::test::CaseSave save;
        ASSERT_NO_FATAL_FAILURE(beginSave()) << c.name;
        // The journal is opened before the records go in, so its counter has not seen them.
        // Dropping the table also removes its row from sqlite_sequence.
        ASSERT_TRUE(StoreJournal().open()) << c.name;
        ASSERT_TRUE(gx::test::runScript("CREATE TABLE IF NOT EXISTS store_credited(transaction_id TEXT PRIMARY KEY); "
                                        "insert into store_credited values('1'), ('2'), ('7.5'), ('1e3'), ('x9');"))
            << c.name;
        ASSERT_TRUE(gx::test::runScript(c.change)) << c.name;

        testing::internal::CaptureStdout();
        start();
        Buyer buyer;
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(2);
        ASSERT_NE(AlertView::topmost(), nullptr) << c.name;
        AlertView::topmost()->choose(LocalStore::kBuyButtonIndex);
        frame();
        const std::string output = testing::internal::GetCapturedStdout();
        // Records 1 and 2 put the counter at 2, and the new purchase takes 3. Reading 7.5 or 1e3
        // as a number would have pushed it to 8 or beyond 1000.
        EXPECT_EQ(queryInt("select seq from sqlite_sequence where name = 'store_journal'"), 3)
            << c.name << ": the id after the highest recorded credit\n" << output;
        EXPECT_EQ(buyer.calls, 1) << c.name;
        EXPECT_TRUE(buyer.lastResult) << c.name;
        // Had the purchase been given id 1 or 2, the old record would have passed for its own
        // credit and the gold would have stayed at 0.
        EXPECT_EQ(gold(), kPackPoints) << c.name << ": the new purchase is credited\n" << output;
        EXPECT_EQ(journalRows(), 0) << c.name;
        EXPECT_EQ(shownAlert(), "") << c.name;
        m_purchases.reset();
    }
}

TEST_F(StoreBookkeepingTest, APurchaseOfAProductTheMasterDataDoesNotSellWaitsUnfinishedAndUntold)
{
    leaveWaitingPurchase("gold.pack1");
    // Written straight into the journal in state 1, the state of a paid purchase not yet finished.
    // Its id is well apart from that of the first purchase, so the log can be checked for it by
    // number.
    ASSERT_TRUE(run("insert into store_journal(id, product, state) values(5, 'gold.pack9', 1)"));
    for (int run = 1; run <= kStarts; ++run) {
        NativeAccessObjC::getInstance()->requestLog().clear();
        testing::internal::CaptureStdout();
        start();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gold(), kPackPoints) << "start " << run << ": the known product credited once\n" << output;
        EXPECT_EQ(queryInt("select count(*) from store_journal where id = 5 and product = 'gold.pack9' and state = 1"),
            1)
            << "start " << run << ": still in the store";
        // The one row left is purchase 5. The purchase beside it is finished at the first start,
        // so an unknown product does not hold up the others.
        EXPECT_EQ(journalRows(), 1) << "start " << run;
        EXPECT_EQ(creditMarks(), 0) << "start " << run << ": nothing recorded for it";
        EXPECT_EQ(shownAlert(), "") << "start " << run << ": no word of a credit at the next start";
        EXPECT_EQ(gx::test::alertsShown(), std::vector<std::string>{}) << "start " << run;
        EXPECT_EQ(countOf(output, "gold.pack9"), 1) << "start " << run << ": one line\n" << output;
        // The space after the number keeps a longer id that begins with 5 from matching.
        EXPECT_EQ(countOf(output, "transaction 5 "), 1) << "start " << run << ": naming the transaction\n" << output;
    }

    // A later master data sells it.
    ASSERT_TRUE(sellOnly(R"({"itemid": "gold.pack1", "point": 300}, {"itemid": "gold.pack9", "point": 40})"));
    // A start is all the waiting purchase needs: its product is looked up again and it brings its
    // 40 points, 340 in all, while gold.pack1 is not credited anew.
    start();
    EXPECT_EQ(gold(), kPackPoints + 40);
    EXPECT_EQ(journalRows(), 0);
    EXPECT_EQ(creditMarks(), 0);
    EXPECT_EQ(shownAlert(), "");
}

TEST_F(StoreBookkeepingTest, AMendedJournalNeverGivesAnIdItGaveBefore)
{
    leaveWaitingPurchase("gold.pack1");
    leaveWaitingPurchase("gold.pack1");
    // Makes sure that ids 1 and 2 were both given, which the script below and the last check rely
    // on.
    ASSERT_EQ(queryInt("select max(id) from store_journal"), 2);
    // The journal of another shape holds only the first purchase; the second's id was given.
    ASSERT_TRUE(gx::test::runScript("create table earlier as select * from store_journal where id = 1; delete from store_journal; "
                    "drop table store_journal; create table store_journal(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "product TEXT, state INTEGER); insert into store_journal(id, product, state) select id, product, "
                    "state from earlier; update sqlite_sequence set seq = 2 where name = 'store_journal'; drop table "
                    "earlier;"));
    // The table lacks the error column, so this start mends it. Only purchase 1 is still in it,
    // hence 300 and not 600.
    start();
    EXPECT_EQ(gold(), kPackPoints);
    // The start's store side is let go before another store is set up over the same journal.
    m_purchases.reset();
    LocalStore store(LocalStore::Mode::Buy);
    // The payment is journaled within this call, so its id can be read without running a frame.
    store.addPayment(*LocalStore::productFor("gold.pack1"));
    // The start emptied the journal, so this is the new row's id. A counter rebuilt from the rows
    // alone would stand at 1 and give 2 a second time; the counter carried over stands at 2 and
    // gives 3.
    EXPECT_EQ(queryInt("select max(id) from store_journal"), 3) << "the next id follows every id given before";
}

}  // namespace
}  // namespace native::test
