// The fixture of the store tests: the overlay tests' director and game scene on the headless
// context (alerts and the activity indicator are drawn and tapped), a fresh documents directory
// holding the game's database with its first-launch rows, and master data that sells four gold
// packs, two of them under one identifier, with the store's texts of its own and the game's title
// of its plain alerts. Helpers read the gold and the store's tables back, and stand in for the
// shop's item popup as a buyer that records what it hears.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/core/services/Common.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/platform/views/AlertView.h"
#include "native/store/LocalStore.h"
#include "native/store/StorePurchases.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/game/core/services/GameSqlSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/game/platform/views/OverlayTestSupport.h"

namespace native::test {

// Prices in yen; the 1000000 one must read as a whole number. The store's texts are the test's
// own, so each one seen proves that it came from the master data.
constexpr const char* kStoreMasterData = R"({
  "config": {"ALERT_TITLE": "Garden", "REAL_PRICE_UNIT": "円", "MESSAGE_SHOP_BUYITEM_CONNECTION": "Connecting to the store...",
    "STORE_ALERT_ERROR_TITLE": "Oops", "STORE_ALERT_OK": "Fine", "STORE_CONFIRM_BUY": "Take it",
    "STORE_CONFIRM_CANCEL": "Leave it", "MESSAGE_STORE_INVALID_ITEM": "No such item.",
    "MESSAGE_STORE_CANCELLED": "Called off.", "MESSAGE_STORE_NOT_ALLOWED": "Not on this machine.",
    "MESSAGE_STORE_UNCONFIRMED": "Nobody confirmed it.", "MESSAGE_STORE_UNREACHABLE": "No store there.",
    "MESSAGE_STORE_INTERRUPTED": "Cut short.", "MESSAGE_STORE_CREDIT_NEXT_START": "Comes at the next start."},
  "gold": [
    {"itemid": "gold.pack1", "point": 300, "price": 120, "name": "300 Gold", "description": "A bag of gold."},
    {"itemid": "gold.pack2", "point": 1000, "price": 1000000, "name": "1000 Gold", "description": ""},
    {"itemid": "gold.twin", "point": 100, "price": 50, "name": "Twin A", "description": "First twin."},
    {"itemid": "gold.twin", "point": 250, "price": 90, "name": "Twin B", "description": "Second twin."}
  ],
  "fullad": []
})";

class StoreTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        gx::test::freshGameState();
        Common* common = Common::getInstance();
        ASSERT_TRUE(common->parseConfig(kStoreMasterData));
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(common->config));
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    // The master data of the store tests selling other "gold" rows (the array's elements, as JSON),
    // as an earlier or a later master data does.
    static bool sellOnly(const std::string& goldRows)
    {
        std::string masterData = kStoreMasterData;
        const std::string opening = "\"gold\": [";
        const size_t rows = masterData.find(opening) + opening.size();
        masterData.replace(rows, masterData.find(']', rows) - rows, goldRows);
        return Common::getInstance()->parseConfig(masterData);
    }
    static int queryInt(const std::string& sql) { return gx::test::queryInt(sql); }
    static bool run(const std::string& sql) { return gx::test::run(sql); }
    static int gold() { return queryInt("select gold from common"); }
    // Whether gold is stored as an integer (never as a REAL).
    static bool goldIsInteger() { return queryInt("select typeof(gold) = 'integer' from common") == 1; }
    static int journalRows() { return queryInt("select count(*) from store_journal"); }
    static int creditMarks() { return queryInt("select count(*) from store_credited"); }

    gx::test::TemporaryDirectory documents;
    gx::test::ScopedSetting dataDirectory{gx::GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
};

// The store tests that start the program again on a save: each start is what the program does at
// launch (the database opened as a new run opens it, start-up, and the store reporting its
// unfinished transactions to the store side, which has the game credit them).
class StoreStartTest : public StoreTest {
protected:
    void TearDown() override
    {
        m_purchases.reset();
        StoreTest::TearDown();
    }
    void start()
    {
        startUp();
        openStore(LocalStore::Mode::Ask);
    }
    // The database opened as a new run opens it and start-up on it; the player has read what it
    // told.
    void startUp()
    {
        m_purchases.reset();
        gx::test::openAsNextRun();
        gx::test::startUpOnSave();
        dismissAlerts();
    }
    // The store side opened on the store, which reports its unfinished transactions.
    void openStore(LocalStore::Mode mode)
    {
        m_purchases = std::make_unique<StorePurchases>(std::make_unique<LocalStore>(mode), GoldCredits::getInstance(),
            nullptr);
        frames(2);
    }
    // A purchase of the product the store holds and the game has not credited: the run that made
    // it ended first.
    static void leaveWaitingPurchase(const char* product)
    {
        LocalStore earlierRun(LocalStore::Mode::Buy);
        earlierRun.addPayment(*LocalStore::productFor(product));
        earlierRun.deliverPending();
    }

    std::unique_ptr<StorePurchases> m_purchases;
};

// The shop's item popup as the store sees it: it hears the outcome, and the gold it finds then.
struct Buyer {
    int calls = 0;
    bool lastResult = false;
    int goldSeen = -1;

    static void onResult(void* context, bool success)
    {
        auto* buyer = static_cast<Buyer*>(context);
        ++buyer->calls;
        buyer->lastResult = success;
        buyer->goldSeen = gx::test::queryInt("select gold from common");
    }
};

// Writes over the root page of the table in the live save and raises the file's change counter, as
// another writer would, so that the game's connection reads the damaged page at its next statement.
inline void damageLiveTable(const std::string& path, const std::string& table)
{
    ASSERT_TRUE(gx::test::damageRootPage(path, table));
    constexpr std::streamoff kChangeCounter = 24;
    std::string counter = gx::test::readFile(path).substr(kChangeCounter, 4);
    ++counter[3];
    ASSERT_TRUE(gx::test::writeAt(path, kChangeCounter, counter));
}

// The alert on the screen as "title / message", or "" without one.
inline std::string shownAlert()
{
    const AlertView* alert = AlertView::topmost();
    return alert == nullptr ? "" : alert->title() + " / " + alert->message();
}

// The record of transaction 1 as something else than the game stored it: in the game's own table,
// or in one of another shape. Each must count as the credit it records.
struct CreditRecordForm {
    const char* name;
    // Replaces the record the game wrote.
    const char* record;
};
inline constexpr CreditRecordForm kCreditRecordForms[] = {
    {"a blob of the text", "delete from store_credited; insert into store_credited values(x'31');"},
    {"a whole number in a table of another shape",
        "drop table store_credited; create table store_credited(transaction_id INTEGER, note TEXT); insert into "
        "store_credited(transaction_id) values(1);"},
    {"a whole REAL in a table of another shape",
        "drop table store_credited; create table store_credited(transaction_id REAL); insert into store_credited "
        "values(1.0);"},
    {"a blob in a table of another shape",
        "drop table store_credited; create table store_credited(transaction_id BLOB); insert into store_credited "
        "values(x'31');"},
};

}  // namespace native::test
