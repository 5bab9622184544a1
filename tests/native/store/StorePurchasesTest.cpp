// The game's side of store purchases against the desktop's store: every path of a purchase, the
// purchases no buyer waits for (an earlier run's, another product's, one whose buyer went away),
// all credited by the game's GoldCredits, and the exactly-once rule: a credit and its mark commit
// together, a marked transaction is never credited again, and a purchase whose credit cannot be
// written or checked stays in the store for the next start. Every text is the master data's.
#include "native/store/StorePurchases.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/core/services/GoldCredits.h"
#include "native/store/LocalStore.h"
#include "native/store/StoreJournal.h"
#include "game/platform/views/ActivityIndicatorView.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/native/store/StoreTestSupport.h"

namespace native::test {
namespace {

using gx::test::countOf;

class StorePurchasesTest : public StoreTest {
protected:
    // A run of the program: the store side takes a new store over the same journal.
    void launch(LocalStore::Mode mode)
    {
        auto store = std::make_unique<LocalStore>(mode);
        m_store = store.get();
        m_purchases = std::make_unique<StorePurchases>(std::move(store), GoldCredits::getInstance(), nullptr);
    }
    void TearDown() override
    {
        m_purchases.reset();
        StoreTest::TearDown();
    }
    static bool indicatorRunning()
    {
        const ActivityIndicatorView* indicator = ActivityIndicatorView::find();
        return indicator != nullptr && indicator->isAnimating() && indicator->isVisible();
    }
    // Leaves a purchased transaction of the product in the journal, as a run that ended before
    // the game heard of it would.
    void leaveUnfinishedPurchase(const char* product)
    {
        LocalStore earlierRun(LocalStore::Mode::Buy);
        earlierRun.addPayment(*LocalStore::productFor(product));
        earlierRun.deliverPending();
    }

    LocalStore* m_store = nullptr;
    std::unique_ptr<StorePurchases> m_purchases;
};

TEST_F(StorePurchasesTest, EveryWayAPurchaseEnds)
{
    const struct {
        const char* name;
        LocalStore::Mode mode;
        const char* product;
        bool success;
        int gold;
        const char* alert;
    } cases[] = {
        {"purchase", LocalStore::Mode::Buy, "gold.pack1", true, 300, ""},
        // Cancelled as the player chose: no error.
        {"cancel", LocalStore::Mode::Cancel, "gold.pack1", false, 0, "Garden / Called off."},
        {"payment refused", LocalStore::Mode::Refuse, "gold.pack1", false, 0, "Oops / Not on this machine."},
        {"request failure", LocalStore::Mode::Fail, "gold.pack1", false, 0, "Oops / No store there."},
        {"unknown to the store", LocalStore::Mode::Invalid, "gold.pack1", false, 0, "Oops / No such item."},
        {"invalid id", LocalStore::Mode::Buy, "gold.none", false, 0, "Oops / No such item."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("update common set gold = 0"));
        launch(c.mode);
        Buyer buyer;
        m_purchases->buyItem(c.product, Buyer::onResult, &buyer);
        EXPECT_TRUE(indicatorRunning()) << c.name;
        EXPECT_EQ(buyer.calls, 0) << c.name << ": the result comes later";
        frames(4);
        EXPECT_EQ(buyer.calls, 1) << c.name;
        EXPECT_EQ(buyer.lastResult, c.success) << c.name;
        EXPECT_EQ(buyer.goldSeen, c.gold) << c.name << ": the buyer hears of the credit once it is made";
        EXPECT_EQ(gold(), c.gold) << c.name;
        EXPECT_TRUE(goldIsInteger()) << c.name;
        EXPECT_EQ(shownAlert(), c.alert) << c.name;
        EXPECT_FALSE(indicatorRunning()) << c.name;
        EXPECT_TRUE(m_purchases->isCrediting()) << c.name;
        EXPECT_EQ(journalRows(), 0) << c.name << ": every transaction is finished";
        EXPECT_EQ(creditMarks(), 0) << c.name << ": the mark goes with the finished transaction";
        dismissAlerts();
    }
}

TEST_F(StorePurchasesTest, ThePlayerBuysThroughTheConfirmationAndTheIndicatorRunsMeanwhile)
{
    launch(LocalStore::Mode::Ask);
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frames(2);
    EXPECT_FALSE(m_purchases->isCrediting()) << "waiting for the store";
    EXPECT_EQ(shownAlert(), "300 Gold / A bag of gold. 120円");
    EXPECT_EQ(AlertView::topmost()->buttons(), (std::vector<std::string>{"Take it", "Leave it"}));
    EXPECT_TRUE(indicatorRunning());
    const float before = ActivityIndicatorView::find()->wheelRotation();
    frames(6);
    EXPECT_NE(ActivityIndicatorView::find()->wheelRotation(), before) << "the wheel turns";
    EXPECT_EQ(buyer.calls, 0);

    AlertView::topmost()->choose(0);
    frame();
    EXPECT_EQ(buyer.calls, 1);
    EXPECT_TRUE(buyer.lastResult);
    EXPECT_EQ(gold(), 300);
    EXPECT_FALSE(indicatorRunning());
    EXPECT_TRUE(m_purchases->isCrediting());
    EXPECT_EQ(journalRows(), 0);
}

TEST_F(StorePurchasesTest, APurchaseOfAnEarlierRunIsCreditedAtLaunchFromEveryRowOfItsProduct)
{
    leaveUnfinishedPurchase("gold.pack1");
    leaveUnfinishedPurchase("gold.twin");
    EXPECT_EQ(journalRows(), 2);
    launch(LocalStore::Mode::Ask);
    EXPECT_EQ(gold(), 0) << "credited on a frame, not inside the registration";
    frame();
    // 300, and both rows of the twin identifier: 100 + 250.
    EXPECT_EQ(gold(), 650);
    EXPECT_TRUE(goldIsInteger());
    EXPECT_EQ(journalRows(), 0);
    EXPECT_EQ(creditMarks(), 0);
    EXPECT_EQ(shownAlert(), "") << "crediting shows nothing";

    launch(LocalStore::Mode::Ask);
    frames(2);
    EXPECT_EQ(gold(), 650) << "nothing is credited twice";
}

TEST_F(StorePurchasesTest, ACreditedButUnfinishedTransactionIsOnlyFinishedAtTheNextLaunch)
{
    // As if the process died between the committed credit and the finishing.
    leaveUnfinishedPurchase("gold.pack1");
    const std::string transaction = std::to_string(queryInt("select id from store_journal"));
    ASSERT_EQ(GoldCredits::getInstance()->creditPurchase(transaction, "gold.pack1"),
        PurchaseCreditor::Credit::Credited);
    EXPECT_EQ(gold(), 300);
    EXPECT_EQ(creditMarks(), 1);

    launch(LocalStore::Mode::Ask);
    frame();
    EXPECT_EQ(gold(), 300);
    EXPECT_EQ(journalRows(), 0);
    EXPECT_EQ(creditMarks(), 0);
}

TEST_F(StorePurchasesTest, TwoPurchasedInOneBatchAreEachCreditedOnce)
{
    launch(LocalStore::Mode::Buy);
    frame();
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frame();  // the product answer queues the payment
    ASSERT_FALSE(m_purchases->isCrediting());
    // A second purchase of the same product settles on the same frame.
    m_store->addPayment(*LocalStore::productFor("gold.pack1"));
    frame();
    EXPECT_EQ(buyer.calls, 1) << "the purchase in progress is reported once";
    EXPECT_TRUE(buyer.lastResult);
    EXPECT_EQ(gold(), 600) << "the one in progress and the other, each credited once";
    EXPECT_EQ(journalRows(), 0);
    frames(2);
    EXPECT_EQ(buyer.calls, 1) << "and never again";
}

TEST_F(StorePurchasesTest, AnotherProductPurchasedWhileWaitingIsCreditedAsItselfAndTheWaitGoesOn)
{
    launch(LocalStore::Mode::Ask);
    frame();
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frames(2);
    AlertView* packOne = AlertView::topmost();
    ASSERT_NE(packOne, nullptr);
    // The other payment goes through without asking: a confirmation of its own would only come
    // after the player has answered the one on the screen.
    m_store->setMode(LocalStore::Mode::Buy);
    m_store->addPayment(*LocalStore::productFor("gold.pack2"));
    frame();
    EXPECT_EQ(AlertView::topmost(), packOne) << "the purchase in progress still waits for its answer";
    EXPECT_EQ(gold(), 1000) << "credited by its own product, not the one in progress";
    EXPECT_EQ(buyer.calls, 0);
    EXPECT_FALSE(m_purchases->isCrediting());
    EXPECT_TRUE(indicatorRunning());

    packOne->choose(0);
    frame();
    EXPECT_EQ(buyer.calls, 1);
    EXPECT_EQ(gold(), 1300);
}

TEST_F(StorePurchasesTest, ARestoredTransactionWhileWaitingOnlyHidesTheIndicator)
{
    launch(LocalStore::Mode::Ask);
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frames(2);
    StoreTransaction restored;
    restored.identifier = "restored-1";
    restored.productIdentifier = "gold.pack1";
    restored.state = StoreTransactionState::Restored;
    testing::internal::CaptureStdout();
    m_purchases->transactionsUpdated(*m_store, {restored});
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(indicatorRunning());
    EXPECT_FALSE(m_purchases->isCrediting());
    EXPECT_EQ(buyer.calls, 0);
    EXPECT_EQ(gold(), 0);

    AlertView::topmost()->choose(0);
    frame();
    EXPECT_EQ(buyer.calls, 1) << "the stored result function still answers the purchase";
    EXPECT_EQ(gold(), 300);
}

TEST_F(StorePurchasesTest, AFailedTransactionInCreditingModeIsFinishedWithoutAnAlert)
{
    launch(LocalStore::Mode::Cancel);
    frame();
    m_store->addPayment(*LocalStore::productFor("gold.pack1"));
    frame();
    EXPECT_EQ(shownAlert(), "");
    EXPECT_EQ(journalRows(), 0);
    EXPECT_EQ(gold(), 0);
}

TEST_F(StorePurchasesTest, AnswersThatWouldLeaveThePurchaseWaitingFailIt)
{
    const struct {
        const char* name;
        StoreProductsResponse response;
        const char* alert;
    } cases[] = {
        {"no products and no invalid ids", {}, "Oops / No such item."},
        {"invalid ids beside products", {{*LocalStore::productFor("gold.pack1")}, {"gold.none"}},
            "Oops / No such item."},
    };
    launch(LocalStore::Mode::Buy);
    for (const auto& c : cases) {
        Buyer buyer;
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        testing::internal::CaptureStdout();
        m_purchases->productsReceived(c.response);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(buyer.calls, 1) << c.name;
        EXPECT_FALSE(buyer.lastResult) << c.name;
        EXPECT_EQ(shownAlert(), c.alert) << c.name;
        EXPECT_TRUE(m_purchases->isCrediting()) << c.name;
        EXPECT_FALSE(indicatorRunning()) << c.name;
        dismissAlerts();
        testing::internal::CaptureStdout();
        frames(3);  // the store's own answer to the request comes too late and is ignored
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(buyer.calls, 1) << c.name;
        EXPECT_EQ(journalRows(), 0) << c.name << ": nothing was queued";
        EXPECT_EQ(gold(), 0) << c.name << ": nothing was bought";
    }
}

TEST_F(StorePurchasesTest, ARequestFailureWithoutAnExplanationShowsTheMasterDataMessage)
{
    launch(LocalStore::Mode::Ask);
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    m_purchases->productsRequestFailed(nullptr);
    EXPECT_EQ(shownAlert(), "Oops / Connecting to the store...");
    EXPECT_EQ(buyer.calls, 1);
    EXPECT_FALSE(buyer.lastResult);
}

TEST_F(StorePurchasesTest, WhenTheBuyerGoesAwayTheStoreSideCreditsThePurchase)
{
    launch(LocalStore::Mode::Ask);
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frames(2);
    m_purchases->forgetResult(&buyer);
    AlertView::topmost()->choose(0);
    frame();
    EXPECT_EQ(buyer.calls, 0) << "nothing calls into the buyer that went away";
    EXPECT_EQ(gold(), 300);
    EXPECT_TRUE(m_purchases->isCrediting());
    EXPECT_FALSE(indicatorRunning());
    EXPECT_EQ(journalRows(), 0);
}

TEST_F(StorePurchasesTest, APurchaseWhoseCreditCannotBeWrittenStaysInTheStoreUntilItCanBe)
{
    const struct {
        const char* name;
        // A trigger that makes the database refuse one of the credit's writes.
        const char* refusal;
    } cases[] = {
        {"the mark",
            "create temp trigger refuse before insert on main.store_credited begin select raise(abort, 'full'); end;"},
        {"the gold", "create temp trigger refuse before update on main.common begin select raise(abort, 'full'); end;"},
        // An update that changes no row reports success all the same: the gold went nowhere.
        {"the gold, changing no row",
            "create temp trigger refuse before update on main.common begin select raise(ignore); end;"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("update common set gold = 0"));
        launch(LocalStore::Mode::Buy);
        Buyer first;
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &first);
        frames(3);
        ASSERT_EQ(gold(), 300) << c.name << ": the first purchase goes through";

        ASSERT_TRUE(run(c.refusal)) << c.name;
        Buyer buyer;
        testing::internal::CaptureStdout();
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(3);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(buyer.calls, 1) << c.name;
        EXPECT_FALSE(buyer.lastResult) << c.name;
        EXPECT_EQ(shownAlert(), "Oops / Comes at the next start.") << c.name;
        EXPECT_EQ(gold(), 300) << c.name;
        EXPECT_EQ(creditMarks(), 0) << c.name << ": no mark without its credit";
        EXPECT_EQ(journalRows(), 1) << c.name << ": not finished";
        EXPECT_TRUE(m_purchases->isCrediting()) << c.name;
        dismissAlerts();

        // Crediting at the next start fails the same way, still keeps it and says so again.
        testing::internal::CaptureStdout();
        launch(LocalStore::Mode::Buy);
        frame();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gold(), 300) << c.name;
        EXPECT_EQ(journalRows(), 1) << c.name;
        EXPECT_EQ(shownAlert(), "Oops / Comes at the next start.") << c.name;
        dismissAlerts();

        ASSERT_TRUE(run("drop trigger refuse")) << c.name;
        launch(LocalStore::Mode::Buy);
        frame();
        EXPECT_EQ(gold(), 600) << c.name << ": credited once, from the master data";
        EXPECT_EQ(journalRows(), 0) << c.name;
        EXPECT_EQ(creditMarks(), 0) << c.name;
        EXPECT_EQ(shownAlert(), "") << c.name;
    }
}

TEST_F(StorePurchasesTest, APurchaseWhoseCreditCannotBeCheckedIsNeverTakenAsCredited)
{
    // The record of credited transactions is of another shape and cannot be mended (a view that
    // reads nothing that exists fails every rename in the file): whether a purchase was credited
    // cannot be told, so it is neither credited nor finished, on either path.
    const struct {
        const char* name;
        bool earlierRun;
    } cases[] = {{"an earlier run's purchase at launch", true}, {"the purchase in progress", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(run("drop table if exists store_credited"));
        ASSERT_TRUE(run("create table store_credited(other TEXT)"));
        ASSERT_TRUE(run("create view broken as select * from nowhere"));
        ASSERT_TRUE(run("update common set gold = 224"));
        Buyer buyer;
        testing::internal::CaptureStdout();
        if (c.earlierRun) {
            leaveUnfinishedPurchase("gold.pack1");
            launch(LocalStore::Mode::Buy);
        } else {
            launch(LocalStore::Mode::Buy);
            m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        }
        frames(3);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gold(), 224) << c.name;
        EXPECT_EQ(journalRows(), 1) << c.name << ": the purchase stays open in the store";
        EXPECT_EQ(shownAlert(), "Oops / Comes at the next start.") << c.name;
        EXPECT_EQ(buyer.calls, c.earlierRun ? 0 : 1) << c.name;
        EXPECT_FALSE(buyer.lastResult) << c.name;
        dismissAlerts();

        // The next start, with the record table as the game makes it.
        ASSERT_TRUE(run("drop view broken"));
        launch(LocalStore::Mode::Ask);
        frame();
        EXPECT_EQ(gold(), 524) << c.name;
        EXPECT_EQ(journalRows(), 0) << c.name;
        EXPECT_EQ(shownAlert(), "") << c.name;
    }
}

TEST_F(StorePurchasesTest, APurchaseInProgressOfAProductTheMasterDataNoLongerSellsStaysInTheStoreUntold)
{
    launch(LocalStore::Mode::Ask);
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frames(2);
    ASSERT_NE(AlertView::topmost(), nullptr);
    // The master data changed while the player was being asked.
    ASSERT_TRUE(sellOnly(R"({"itemid": "gold.pack2", "point": 1000})"));
    const std::string transaction = std::to_string(queryInt("select id from store_journal"));
    testing::internal::CaptureStdout();
    AlertView::topmost()->choose(LocalStore::kBuyButtonIndex);
    frame();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(buyer.calls, 1);
    EXPECT_FALSE(buyer.lastResult);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(journalRows(), 1) << "not finished";
    EXPECT_EQ(shownAlert(), "") << "no word of a credit at the next start";
    EXPECT_FALSE(indicatorRunning());
    EXPECT_TRUE(m_purchases->isCrediting());
    EXPECT_EQ(gx::test::countLogLines(output), 1) << output;
    EXPECT_EQ(countOf(output, "transaction " + transaction + " is of product gold.pack1"), 1) << output;

    ASSERT_TRUE(Common::getInstance()->parseConfig(kStoreMasterData));
    launch(LocalStore::Mode::Ask);
    frame();
    EXPECT_EQ(gold(), 300) << "credited once the master data sells it again";
    EXPECT_EQ(journalRows(), 0);
}

TEST_F(StorePurchasesTest, APaymentTheJournalCannotRecordFailsAtOnceAndChargesNothing)
{
    const struct {
        const char* name;
        const char* sabotage;
        const char* repair;
    } cases[] = {
        // Of another shape, and it cannot be moved aside: a view that reads nothing that exists
        // fails every rename in the file.
        {"a journal that cannot be mended",
            "drop table store_journal; create table store_journal(other TEXT); create view broken as select * from "
            "nowhere;",
            "drop view broken;"},
        // The connection's own trigger stands for a database that refuses the write.
        {"the journal's writes refused",
            "create temp trigger refuse before insert on main.store_journal begin select raise(abort, 'full'); end;",
            "drop trigger refuse;"},
        // Recorded as purchasing, but not as paid: nothing is charged.
        {"the settled state refused",
            "create temp trigger refuse before update on main.store_journal begin select raise(abort, 'full'); end;",
            "drop trigger refuse;"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(StoreJournal().open()) << c.name;
        ASSERT_TRUE(gx::test::runScript(c.sabotage)) << c.name;
        testing::internal::CaptureStdout();
        launch(LocalStore::Mode::Buy);
        Buyer buyer;
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(4);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(buyer.calls, 1) << c.name << ": the purchase does not wait for ever\n" << output;
        EXPECT_FALSE(buyer.lastResult) << c.name;
        EXPECT_EQ(shownAlert(), "Oops / Nobody confirmed it.") << c.name;
        EXPECT_EQ(gold(), 0) << c.name;
        EXPECT_FALSE(indicatorRunning()) << c.name;
        EXPECT_TRUE(m_purchases->isCrediting()) << c.name;
        EXPECT_EQ(countOf(output, "could not be recorded"), 1) << c.name << "\n" << output;
        EXPECT_EQ(countOf(output, "nothing to finish"), 0) << c.name << ": finishing it is no error\n" << output;
        dismissAlerts();
        frames(2);
        EXPECT_EQ(buyer.calls, 1) << c.name << ": and never again";
        ASSERT_TRUE(gx::test::runScript(c.repair)) << c.name;
    }
}

// Denies every read of the journal's products on the game's connection while it lives: the journal
// takes a settled state, and then cannot tell the transaction back.
class UnreadableJournal {
public:
    UnreadableJournal() { sqlite3_set_authorizer(connection(), &UnreadableJournal::authorize, nullptr); }
    ~UnreadableJournal() { sqlite3_set_authorizer(connection(), nullptr, nullptr); }
    UnreadableJournal(const UnreadableJournal&) = delete;
    UnreadableJournal& operator=(const UnreadableJournal&) = delete;

private:
    static sqlite3* connection() { return Common::getInstance()->database.connection(); }
    static int authorize(void*, int action, const char* table, const char* column, const char*, const char*)
    {
        const bool product = action == SQLITE_READ && table != nullptr && column != nullptr &&
                             std::string(table) == StoreJournal::kTable && std::string(column) == "product";
        return product ? SQLITE_DENY : SQLITE_OK;
    }
};

// The purchase waits on the player's answer while the journal fails beneath it: whatever the
// journal does then, the buyer hears how the purchase ended, once, and nothing is charged that is
// not credited.
TEST_F(StorePurchasesTest, APurchaseWhoseJournalFailsWhileThePlayerDecidesIsAnsweredAllTheSame)
{
    const struct {
        const char* name;
        // The confirmation's button the player taps.
        int button;
        // The damaged page is read when the answer is recorded; otherwise the journal records the
        // answer and cannot read the transaction back.
        bool damaged;
        bool success;
        int gold;
        const char* alert;
    } cases[] = {
        {"bought on a damaged journal", LocalStore::kBuyButtonIndex, true, false, 0, "Oops / Nobody confirmed it."},
        {"cancelled on a damaged journal", 1, true, false, 0, "Garden / Called off."},
        {"bought, then unreadable", LocalStore::kBuyButtonIndex, false, true, 300, ""},
        {"cancelled, then unreadable", 1, false, false, 0, "Garden / Called off."},
    };
    for (const auto& c : cases) {
        const gx::test::CaseSave save;
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        ASSERT_TRUE(createGameTables()) << c.name;
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config)) << c.name;
        launch(LocalStore::Mode::Ask);
        Buyer buyer;
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(2);
        ASSERT_EQ(shownAlert(), "300 Gold / A bag of gold. 120円") << c.name;
        testing::internal::CaptureStdout();
        {
            std::optional<UnreadableJournal> unreadable;
            if (c.damaged) {
                damageLiveTable(save.path(), StoreJournal::kTable);
            } else {
                unreadable.emplace();
            }
            AlertView::topmost()->choose(c.button);
            frames(2);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(buyer.calls, 1) << c.name << ": the purchase does not wait for ever\n" << output;
        EXPECT_EQ(buyer.lastResult, c.success) << c.name << output;
        EXPECT_EQ(gold(), c.gold) << c.name;
        EXPECT_EQ(shownAlert(), c.alert) << c.name << output;
        EXPECT_FALSE(indicatorRunning()) << c.name;
        EXPECT_TRUE(m_purchases->isCrediting()) << c.name;
        dismissAlerts();
        frames(2);
        EXPECT_EQ(buyer.calls, 1) << c.name << ": and never again";
        if (!c.damaged) {
            // The transaction the journal could not tell back is finished at the next launch,
            // credited once.
            launch(LocalStore::Mode::Ask);
            frames(2);
            EXPECT_EQ(gold(), c.gold) << c.name;
            EXPECT_EQ(journalRows(), 0) << c.name;
            EXPECT_EQ(shownAlert(), "") << c.name;
        }
        m_purchases.reset();
    }
}

TEST_F(StorePurchasesTest, TheStoreSpeaksThePlayersLanguage)
{
    const struct {
        const char* file;
        const char* confirmation;
        std::vector<std::string> buttons;
        // A cancel the player chose is told under the game's own title, as no error.
        const char* cancelled;
        const char* invalid;
        const char* creditNextStart;
    } cases[] = {
        {"config.json", "300ゴールド / 300ゴールドの袋。 120円", {"購入する", "キャンセル"},
            "ポムヴィのおにわ / 購入はキャンセルされました。", "エラー / アイテムIDが不正です",
            "エラー / 購入したゴールドを今は記録できませんでした。次の起動時にお届けします。"},
        {"config.eng.json", "300 gold / A bag of 300 gold. 120 yen", {"Buy", "Cancel"},
            "Pomvi Garden / The purchase was cancelled.", "Error / The item ID is not valid.",
            "Error / The gold you bought could not be recorded now. It will be credited at the next start."},
    };
    for (const auto& c : cases) {
        std::ifstream file(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/" + c.file, std::ios::binary);
        ASSERT_TRUE(Common::getInstance()->parseConfig(
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())))
            << c.file;
        launch(LocalStore::Mode::Ask);
        frame();
        Buyer buyer;
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(2);
        EXPECT_EQ(shownAlert(), c.confirmation) << c.file;
        ASSERT_NE(AlertView::topmost(), nullptr) << c.file;
        EXPECT_EQ(AlertView::topmost()->buttons(), c.buttons) << c.file;
        AlertView::topmost()->choose(1);
        frame();
        EXPECT_EQ(shownAlert(), c.cancelled) << c.file;
        dismissAlerts();

        m_purchases->buyItem("gold.none", Buyer::onResult, &buyer);
        frame();
        EXPECT_EQ(shownAlert(), c.invalid) << c.file;
        dismissAlerts();

        ASSERT_TRUE(run("create trigger refuse before update on common begin select raise(abort, 'full'); end;"));
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(2);
        AlertView::topmost()->choose(0);
        testing::internal::CaptureStdout();
        frame();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(shownAlert(), c.creditNextStart) << c.file;
        dismissAlerts();
        ASSERT_TRUE(run("drop trigger refuse"));
    }
}

TEST_F(StorePurchasesTest, WithoutMasterDataAPurchaseWaitsForAGoodStart)
{
    leaveUnfinishedPurchase("gold.pack1");
    Common::getInstance()->configError = "syntax error at line 1 near: ";
    testing::internal::CaptureStdout();
    launch(LocalStore::Mode::Ask);
    frame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(journalRows(), 1) << "not finished with nothing credited";

    Common::getInstance()->configError.clear();
    launch(LocalStore::Mode::Ask);
    frame();
    EXPECT_EQ(gold(), 300);
    EXPECT_EQ(journalRows(), 0);
}

}  // namespace
}  // namespace native::test
