// The desktop's store on its own: what it sells, how each mode answers, the confirmation the
// player answers, the journal that keeps transactions across runs, and that every answer comes
// later, on a frame, never inside the call.
#include "native/store/LocalStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "native/store/StoreJournal.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/native/store/StoreTestSupport.h"

namespace native::test {
namespace {

// Records the answers and batches it gets; finishes what it is told to.
class Recorder : public StoreProductsRequestDelegate, public StoreTransactionObserver {
public:
    // Kept as copies, so a test can read an answer after the frame that delivered it.
    void productsReceived(const StoreProductsResponse& response) override { responses.push_back(response); }
    void productsRequestFailed(const std::string* error) override
    {
        // A failure that comes without a text is kept as "(none)", which tells it apart from one
        // whose text is empty.
        failures.push_back(error != nullptr ? *error : "(none)");
    }
    // Turns each call into one string of product:state pairs in the order given, so a test can
    // check grouping, order and states in one comparison. State 0 is purchasing, 1 purchased and 2
    // failed or cancelled: two purchases reported together read "gold.pack1:1 gold.pack2:1", while
    // two separate calls would leave two strings.
    void transactionsUpdated(StorePaymentQueue& queue, const std::vector<StoreTransaction>& transactions) override
    {
        std::string batch;
        for (const StoreTransaction& transaction : transactions) {
            batch += (batch.empty() ? "" : " ") + transaction.productIdentifier + ":"
                     + std::to_string(static_cast<int>(transaction.state));
            // Finishes from inside the store's own report, so the store has to accept the call
            // while it is still delivering. Purchasing is passed over because the store refuses to
            // finish a payment that is not settled.
            if (finishSettled && transaction.state != StoreTransactionState::Purchasing) {
                queue.finishTransaction(transaction);
            }
        }
        batches.push_back(batch);
        // Replaced on each call, not added to: it holds the latest batch alone, and still holds it
        // after those transactions are finished.
        last = transactions;
    }

    std::vector<StoreProductsResponse> responses;
    std::vector<std::string> failures;
    std::vector<std::string> batches;
    std::vector<StoreTransaction> last;
    // Off by default, so settled transactions stay in the journal unless a test finishes them
    // itself.
    bool finishSettled = false;
};

using LocalStoreTest = StoreTest;

TEST_F(LocalStoreTest, ItSellsTheGoldRowsAndKnowsNothingElse)
{
    const std::optional<StoreProduct> pack = LocalStore::productFor("gold.pack2");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->title, "1000 Gold");
    EXPECT_EQ(pack->priceText, "1000000円") << "a whole number at any size";
    const std::optional<StoreProduct> twin = LocalStore::productFor("gold.twin");
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->title, "Twin A") << "the first row of an identifier stands for it";
    EXPECT_EQ(twin->priceText, "50円");
    EXPECT_FALSE(LocalStore::productFor("gold.none"));
    EXPECT_FALSE(LocalStore::productFor(""));

    LocalStore store(LocalStore::Mode::Ask);
    Recorder recorder;
    // Known and unknown identifiers are mixed on purpose: the products come back in the order
    // asked for, and the unknown one goes to its own list without failing the request.
    store.requestProducts({"gold.pack1", "gold.none", "gold.twin"}, &recorder);
    EXPECT_TRUE(recorder.responses.empty()) << "the answer comes later, not inside the call";
    frame();
    ASSERT_EQ(recorder.responses.size(), 1u);
    const StoreProductsResponse& response = recorder.responses[0];
    ASSERT_EQ(response.products.size(), 2u);
    EXPECT_EQ(response.products[0].identifier, "gold.pack1");
    EXPECT_EQ(response.products[0].priceText, "120円");
    EXPECT_EQ(response.products[1].identifier, "gold.twin");
    EXPECT_EQ(response.invalidIdentifiers, std::vector<std::string>{"gold.none"});
    // A further frame with no new request would show an answer that was delivered again.
    frame();
    EXPECT_EQ(recorder.responses.size(), 1u) << "one answer per request";
}

TEST_F(LocalStoreTest, ItSellsOnlyTheRowsTheGameCanCredit)
{
    // Rows whose purchase would be paid and never credited: no gold, or no product to read back.
    ASSERT_TRUE(sellOnly(R"({"itemid": "gold.null", "point": null}, {"itemid": "gold.below", "point": -1},
        {"itemid": "gold.text", "point": "12"}, {"itemid": "gold.list", "point": []},
        {"itemid": "gold.big", "point": 2147483648}, {"itemid": "gold.huge", "point": 1e308},
        {"itemid": "gold.none"}, {"itemid": "gold.zero", "point": 0.5}, {"point": 300}, {"itemid": "", "point": 300},
        {"itemid": 12, "point": 300}, {"itemid": ["gold.list"], "point": 300},
        {"itemid": "gold.twin", "point": -5, "name": "Left out"},
        {"itemid": "gold.twin", "point": 40, "price": 50, "name": "Sold"},
        {"itemid": "gold.pack1", "point": 300, "price": 120})"));
    // Several of these fail at an edge: 2147483648 is one more than a signed 32-bit integer holds,
    // and 0.5 is above zero but less than one whole gold. "12" checks that a numeric itemid is not
    // turned into text and sold under it.
    const char* unsold[] = {"gold.null", "gold.below", "gold.text", "gold.list", "gold.big", "gold.huge", "gold.none",
        "gold.zero", "", "12"};
    testing::internal::CaptureStdout();
    // The second pass repeats every lookup, so the count of log lines below tells a warning given
    // once per row from one given on each lookup.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* product : unsold) {
            EXPECT_FALSE(LocalStore::productFor(product)) << product;
        }
        const std::optional<StoreProduct> twin = LocalStore::productFor("gold.twin");
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->title, "Sold") << "the first row the game can credit stands for it";
        EXPECT_TRUE(LocalStore::productFor("gold.pack1"));
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // Fifteen rows are given and the last two are sold, which leaves rows 0 to 12. The first
    // gold.twin row counts among the thirteen although its identifier is still sold, through row
    // 13.
    EXPECT_EQ(gx::test::countLogLines(output), 13) << "one line for each row left out, once\n" << output;
    // The log names a row by its position, counted from zero, since rows 8 to 11 have no usable
    // identifier to name them by.
    for (const char* place : {"gold[0].point", "gold[7].point", "gold[8].itemid is missing", "gold[9].itemid is empty",
             "gold[10].itemid is not a text", "gold[11].itemid", "gold[12].point"}) {
        EXPECT_EQ(gx::test::countOf(output, place), 1) << place << "\n" << output;
    }

    // The player who taps one in the shop is told the store does not know it, and pays nothing.
    StorePurchases purchases(std::make_unique<LocalStore>(LocalStore::Mode::Buy), GoldCredits::getInstance(), nullptr);
    for (const char* product : {"gold.below", ""}) {
        Buyer buyer;
        // In Buy mode a payment is approved without asking, so only the store's not knowing the
        // product can stop this purchase.
        purchases.buyItem(product, Buyer::onResult, &buyer);
        frames(3);
        EXPECT_EQ(buyer.calls, 1) << product;
        EXPECT_FALSE(buyer.lastResult) << product;
        EXPECT_EQ(shownAlert(), "Oops / No such item.") << product;
        EXPECT_EQ(journalRows(), 0) << product << ": nothing is paid";
        // Cleared so that the next product's alert is the one read, not this one left over.
        dismissAlerts();
    }
    EXPECT_EQ(gold(), 0);
}

TEST_F(LocalStoreTest, EachModeAnswersAsItSays)
{
    // One row for each mode that answers by itself; Ask, which needs the player, has its own test.
    // A state of -1 means the case ends at the product request and no payment is made.
    const struct {
        const char* name;
        bool canPay;
        // "products", "invalid" or the failure text.
        const char* request;
        // The payment's state after it was decided and its error.
        int state;
        const char* error;
    } cases[] = {
        {"buy", true, "products", 1, ""},
        {"cancel", true, "products", 2, "Called off."},
        {"refuse", false, "products", 2, "Not on this machine."},
        {"fail", true, "No store there.", -1, ""},
        {"invalid", true, "invalid", -1, ""},
    };
    for (const auto& c : cases) {
        const std::optional<LocalStore::Mode> mode = LocalStore::modeNamed(c.name);
        ASSERT_TRUE(mode) << c.name;
        LocalStore store(*mode);
        Recorder recorder;
        store.addTransactionObserver(&recorder);
        // Settled payments are finished as they are reported, which is what lets the journal be
        // empty at the end of each case.
        recorder.finishSettled = true;
        EXPECT_EQ(store.canMakePayments(), c.canPay) << c.name;

        store.requestProducts({"gold.pack1"}, &recorder);
        frame();
        if (recorder.failures.empty()) {
            ASSERT_EQ(recorder.responses.size(), 1u) << c.name;
            // The request names one product, so an empty product list means the store turned it
            // down as invalid. That is still a response, unlike the failure handled in the other
            // branch.
            const bool known = !recorder.responses[0].products.empty();
            EXPECT_EQ(known ? "products" : "invalid", std::string(c.request)) << c.name;
        } else {
            EXPECT_EQ(recorder.failures, std::vector<std::string>{c.request}) << c.name;
        }
        if (c.state < 0) {
            continue;
        }
        store.addPayment(*LocalStore::productFor("gold.pack1"));
        frames(2);
        // The transaction has already left the store by now; the recorder's copy is what is
        // checked.
        ASSERT_EQ(recorder.last.size(), 1u) << c.name;
        EXPECT_EQ(static_cast<int>(recorder.last[0].state), c.state) << c.name;
        EXPECT_EQ(recorder.last[0].error, c.error) << c.name;
        EXPECT_EQ(AlertView::topmost(), nullptr) << c.name << ": nothing asks the player";
        EXPECT_EQ(journalRows(), 0) << c.name << ": finished transactions leave the store";
    }
    // Mode names are matched by exact case: "buy" was accepted above and "Buy" is not.
    EXPECT_FALSE(LocalStore::modeNamed("Buy"));
    EXPECT_FALSE(LocalStore::modeNamed(""));
}

TEST_F(LocalStoreTest, ThePlayerConfirmsOrCancelsEachPaymentOnTheScreen)
{
    LocalStore store(LocalStore::Mode::Ask);
    Recorder recorder;
    store.addTransactionObserver(&recorder);
    frame();
    // Both answers go through one store, which shows that a finished payment does not get in the
    // way of the next one.
    for (const bool buy : {true, false}) {
        // Emptied so that the counts below start from this payment: one batch while it asks, a
        // second once it is answered.
        recorder.batches.clear();
        store.addPayment(*LocalStore::productFor("gold.pack1"));
        frame();
        EXPECT_EQ(shownAlert(), "300 Gold / A bag of gold. 120円");
        ASSERT_NE(AlertView::topmost(), nullptr);
        // The order matters to the tap below: button 0 pays and button 1 calls off.
        EXPECT_EQ(AlertView::topmost()->buttons(), (std::vector<std::string>{"Take it", "Leave it"}));
        EXPECT_EQ(recorder.batches, std::vector<std::string>{"gold.pack1:0"}) << "purchasing while it asks";
        frames(3);
        EXPECT_EQ(recorder.batches.size(), 1u) << "the payment waits for the player";

        // Tapped as the player taps: through the GL view, at the button's centre.
        tapAt(centreOf(AlertView::topmost()->buttonRect(buy ? 0 : 1)));
        EXPECT_EQ(AlertView::topmost(), nullptr);
        EXPECT_EQ(recorder.batches.size(), 1u) << "the outcome is reported on the next frame";
        frame();
        EXPECT_EQ(recorder.batches.back(), buy ? "gold.pack1:1" : "gold.pack1:2");
        EXPECT_EQ(recorder.last[0].error, buy ? "" : "Called off.");
        // A cancelled payment has to be finished just as a purchased one does; until then it would
        // keep its row in the journal.
        EXPECT_TRUE(store.finishTransaction(recorder.last[0]));
    }
    EXPECT_EQ(journalRows(), 0);
}

TEST_F(LocalStoreTest, PaymentsSettledOnOneFrameComeAsOneBatch)
{
    LocalStore store(LocalStore::Mode::Buy);
    Recorder recorder;
    store.addTransactionObserver(&recorder);
    // The report to a new observer falls on this frame. With nothing unfinished the observer is
    // not called at all, as the exact list of batches below shows.
    frame();
    store.addPayment(*LocalStore::productFor("gold.pack1"));
    store.addPayment(*LocalStore::productFor("gold.pack2"));
    frame();
    // In Buy mode the observer never sees the purchasing state: both payments arrive already
    // settled, in the order they were added.
    EXPECT_EQ(recorder.batches, std::vector<std::string>{"gold.pack1:1 gold.pack2:1"});
    ASSERT_EQ(recorder.last.size(), 2u);
    // Finishing goes by this identifier, so two payments may never share one.
    EXPECT_NE(recorder.last[0].identifier, recorder.last[1].identifier);
}

TEST_F(LocalStoreTest, WhatIsNotFinishedIsReportedAgainInTheNextRun)
{
    // Declared outside the block so that it outlives the first store and can be compared with what
    // the second one reports.
    std::string purchased;
    {
        LocalStore firstRun(LocalStore::Mode::Buy);
        Recorder recorder;
        firstRun.addTransactionObserver(&recorder);
        firstRun.addPayment(*LocalStore::productFor("gold.pack1"));
        frame();
        ASSERT_EQ(recorder.last.size(), 1u);
        // The purchase is deliberately left unfinished, so its row stays in the journal for the
        // next run.
        purchased = recorder.last[0].identifier;
        // A payment the player never answered before the run ended.
        firstRun.setMode(LocalStore::Mode::Ask);
        firstRun.addPayment(*LocalStore::productFor("gold.pack2"));
        frame();
        ASSERT_EQ(firstRun.paymentsAwaitingPlayer().size(), 1u);
        firstRun.removeTransactionObserver(&recorder);
    }
    // The first store is gone but its confirmation is still on the screen. Closing it must not
    // settle the waiting payment, so both rows are still there below.
    dismissAlerts();
    frame();
    EXPECT_EQ(journalRows(), 2);

    LocalStore nextRun(LocalStore::Mode::Ask);
    Recorder recorder;
    nextRun.addTransactionObserver(&recorder);
    EXPECT_TRUE(recorder.batches.empty()) << "reported on a frame, not inside the registration";
    frame();
    // The purchase stays purchased; the unanswered payment was never paid and fails.
    EXPECT_EQ(recorder.batches, std::vector<std::string>{"gold.pack1:1 gold.pack2:2"});
    // The identifier is read back from the journal, not given anew, so a transaction can be
    // recognised across runs.
    EXPECT_EQ(recorder.last[0].identifier, purchased);
    EXPECT_EQ(recorder.last[1].error, "Cut short.");

    // A second observer hears of them too; a registered one is not told twice.
    Recorder second;
    nextRun.addTransactionObserver(&second);
    nextRun.addTransactionObserver(&recorder);
    frame();
    // A new observer gets everything unfinished, even what another has already been told. Adding
    // the first recorder again brings it no second report.
    EXPECT_EQ(second.batches, std::vector<std::string>{"gold.pack1:1 gold.pack2:2"});
    EXPECT_EQ(recorder.batches.size(), 1u);
}

TEST_F(LocalStoreTest, OnlySettledTransactionsItKnowsCanBeFinished)
{
    LocalStore store(LocalStore::Mode::Ask);
    Recorder recorder;
    store.addTransactionObserver(&recorder);
    store.addPayment(*LocalStore::productFor("gold.pack1"));
    frame();
    ASSERT_EQ(recorder.last.size(), 1u);
    // Copied, because the recorder's list is replaced by the next batch.
    const StoreTransaction purchasing = recorder.last[0];
    // Differs from the real transaction in its identifier alone, so that is what the refusal must
    // rest on.
    StoreTransaction unknown = purchasing;
    unknown.identifier = "999";

    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.finishTransaction(purchasing));
    EXPECT_FALSE(store.finishTransaction(unknown));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gx::test::countLogLines(output), 2) << output;
    // Neither refusal touched the row of the payment that is still waiting.
    EXPECT_EQ(journalRows(), 1);

    // Answers the store directly, past the alert. The first answer decides, so the payment is
    // purchased although the second says no.
    store.confirmPayment(purchasing.identifier, true);
    store.confirmPayment(purchasing.identifier, false);
    frame();
    EXPECT_EQ(recorder.batches.back(), "gold.pack1:1") << "a second answer changes nothing";
    EXPECT_TRUE(store.finishTransaction(recorder.last[0]));
    EXPECT_FALSE(store.finishTransaction(recorder.last[0])) << "finished once";
    // The confirmation is still on the screen; its late answer is ignored.
    dismissAlerts();
    frame();
    // The two batches are the purchasing one and the purchased one; the late answer adds no third.
    EXPECT_EQ(recorder.batches.size(), 2u);
}

TEST_F(LocalStoreTest, APaymentTheJournalCannotRecordFailsWithoutAskingAndIsFinishedFromMemory)
{
    // Opened first so that the table exists for the trigger to attach to. The trigger refuses
    // inserts only, so the journal can still be read, and being temporary it is seen by this
    // connection alone.
    ASSERT_TRUE(StoreJournal().open());
    // The connection's own trigger stands for a database that refuses the write.
    ASSERT_TRUE(run("create temp trigger refuse before insert on main.store_journal begin select raise(abort, 'full'); end;"));
    LocalStore store(LocalStore::Mode::Ask);
    Recorder recorder;
    store.addTransactionObserver(&recorder);
    frame();
    testing::internal::CaptureStdout();
    store.addPayment(*LocalStore::productFor("gold.pack1"));
    EXPECT_TRUE(recorder.batches.empty()) << "reported on a frame, not inside the call";
    frame();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gx::test::countOf(output, "gx: store: the payment for gold.pack1 could not be recorded"), 1) << output;
    EXPECT_EQ(recorder.batches, std::vector<std::string>{"gold.pack1:2"});
    EXPECT_EQ(AlertView::topmost(), nullptr) << "the player is never asked to pay for it";
    ASSERT_EQ(recorder.last.size(), 1u);
    EXPECT_EQ(recorder.last[0].error, "Nobody confirmed it.");
    EXPECT_TRUE(store.paymentsAwaitingPlayer().empty());

    // Unfinished, it is reported to a new observer as every transaction is.
    Recorder second;
    store.addTransactionObserver(&second);
    frame();
    EXPECT_EQ(second.batches, std::vector<std::string>{"gold.pack1:2"});
    ASSERT_EQ(second.last.size(), 1u);
    // The failed payment has an identifier although no row was written, and both observers are
    // given the same one, so either could finish it.
    EXPECT_EQ(second.last[0].identifier, recorder.last[0].identifier);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.finishTransaction(recorder.last[0]));
    EXPECT_EQ(gx::test::countLogLines(testing::internal::GetCapturedStdout()), 0) << "finishing it is no error";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.finishTransaction(recorder.last[0])) << "finished once";
    // Takes the captured output away unread; the refusal itself is what is checked.
    testing::internal::GetCapturedStdout();
    Recorder third;
    store.addTransactionObserver(&third);
    frame();
    // Once finished it is gone from memory too, so a later observer has nothing to hear of.
    EXPECT_TRUE(third.batches.empty());
}

// The journal is first opened as the store reports to its first observer. A save problem that
// passes met there (another program holding the save; a full disk before the journal's table is
// made) passes for the journal too: once a write is kept again in the same run, the next payment
// is recorded and put to the player rather than failed as unrecorded for the rest of the run.
TEST_F(LocalStoreTest, AJournalFirstOpenedDuringAProblemThatPassedRecordsTheNextPayment)
{
    const struct {
        const char* name;
        // Returns a guard that keeps the problem going for as long as it is held. The void pointer
        // lets guards of different types share the table, and each is still destroyed as its own
        // type.
        std::function<std::shared_ptr<void>()> problem;
    } cases[] = {
        {"held by another program", [] { return std::make_shared<gx::test::HeldSave>(); }},
        {"a full disk before the table is made",
            [] {
                // Dropping the table forces the journal to make it again while the file size is
                // limited. It also removes the row left by the case before, which would otherwise
                // be counted and reported as cut short. A failed drop gives null, which the
                // assertion below catches.
                return run("drop table if exists store_journal") ? std::make_shared<gx::test::ScopedFileSizeLimit>(4096)
                                                                 : nullptr;
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalStore store(LocalStore::Mode::Ask);
        Recorder recorder;
        testing::internal::CaptureStdout();
        {
            // The problem ends with this block, while the store and its recorder live on: the
            // recovery has to happen in the same store.
            const std::shared_ptr<void> problem = c.problem();
            ASSERT_NE(problem, nullptr);
            store.addTransactionObserver(&recorder);
            frame();
            EXPECT_FALSE(Common::getInstance()->database.canSave()) << "the journal met the problem";
        }
        // As the shop's Buy asks before the store is.
        EXPECT_TRUE(Common::getInstance()->database.canSaveNow());
        store.addPayment(*LocalStore::productFor("gold.pack1"));
        frame();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gx::test::countOf(output, "could not be recorded"), 0) << output;
        EXPECT_EQ(store.paymentsAwaitingPlayer().size(), 1u) << "put to the player";
        EXPECT_EQ(journalRows(), 1);
        EXPECT_EQ(recorder.batches, std::vector<std::string>{"gold.pack1:0"}) << "purchasing while it asks";
        dismissAlerts();
    }
}

TEST_F(LocalStoreTest, AConfirmationThatOutlivesItsStoreDoesNothing)
{
    {
        LocalStore store(LocalStore::Mode::Ask);
        // No observer is registered here; the payment is recorded and put to the player all the
        // same.
        store.addPayment(*LocalStore::productFor("gold.pack1"));
        frame();
        ASSERT_NE(AlertView::topmost(), nullptr);
    }
    // Presses the button that pays, after the store that asked has been destroyed. The answer must
    // neither reach that store nor change the journal.
    AlertView::topmost()->choose(0);
    frame();
    EXPECT_EQ(queryInt("select state from store_journal"), 0) << "still waiting; the next run fails it";
}

}  // namespace
}  // namespace native::test
