// A run of the game's store purchases in a process of its own, for the test that kills it. It
// opens the game's database in GX_DATA_DIR, starts the store side over the desktop's store (every
// payment confirmed at once), lets the launch credit what earlier runs left, reports the state it
// found, makes the purchases asked for and, at the point asked for, says "ready" and waits to be
// killed:
//   --purchases N     purchases of "gold.pack1" (300 gold each)
//   --kill-at POINT   none; purchase (the store has the purchase, the game has not credited it:
//                     the game is asked to credit it and dies first); credit (the credit is
//                     committed, the store not told to finish it yet)
// Output lines: "launched <gold> <journal rows> <credit marks>", "ready", "done <gold>". GX_DATA_DIR
// must be set: the run never touches the player's own game state.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/director/GxDirector.h"
#include "game/core/Common.h"
#include "game/core/GoldCredits.h"
#include "game/core/SqlStatement.h"
#include "game/core/gameDatabaseSetup.h"
#include "native/store/LocalStore.h"
#include "native/store/StorePurchases.h"

namespace {

constexpr const char* kMasterData = R"({"config": {}, "fullad": [],
  "gold": [{"itemid": "gold.pack1", "point": 300, "price": 120, "name": "300 Gold", "description": ""}]})";
// Far more deliveries than a purchase takes; a run that needs them all has gone wrong.
constexpr int kMaxDeliveries = 100;

enum class KillPoint { None, Purchase, Credit };

// Tells the test it may kill this process now, and waits for it.
[[noreturn]] void awaitKill()
{
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}

class ChildStore : public LocalStore {
public:
    explicit ChildStore(KillPoint killAt)
        : LocalStore(LocalStore::Mode::Buy)
        , m_killAt(killAt)
    {
    }
    // From now on (after the launch's own crediting) the kill point holds.
    void arm() { m_armed = true; }
    bool finishTransaction(const StoreTransaction& transaction) override
    {
        if (m_armed && m_killAt == KillPoint::Credit && transaction.state == StoreTransactionState::Purchased) {
            awaitKill();
        }
        return LocalStore::finishTransaction(transaction);
    }

private:
    KillPoint m_killAt;
    bool m_armed = false;
};

KillPoint g_killAt = KillPoint::None;

// The game's credit, dying before it when the kill point says so.
class ChildCreditor : public PurchaseCreditor {
public:
    void arm() { m_armed = true; }
    Credit creditPurchase(const std::string& transaction, const std::string& productIdentifier) override
    {
        if (m_armed && g_killAt == KillPoint::Purchase) {
            awaitKill();
        }
        return GoldCredits::getInstance()->creditPurchase(transaction, productIdentifier);
    }
    void purchaseFinished(const std::string& transaction) override
    {
        GoldCredits::getInstance()->purchaseFinished(transaction);
    }

private:
    bool m_armed = false;
};

// The shop's item popup: hears the outcome; the game has credited the purchase by then.
void purchaseResult(void* /*context*/, bool success)
{
    if (!success) {
        std::printf("failed\n");
    }
}

int queryInt(const char* text)
{
    SqlStatement statement(text);
    return statement.step() ? statement.getIntAt(0) : -1;
}

// The rows of a table; 0 while it does not exist yet (the store makes its tables on first use).
int tableRows(const char* table)
{
    SqlStatement exists("select count(*) from sqlite_master where type = 'table' and name = ?");
    exists.bindText(table);
    if (!exists.step() || exists.getIntAt(0) == 0) {
        return 0;
    }
    return queryInt((std::string("select count(*) from ") + table).c_str());
}

bool deliverAll(LocalStore& store)
{
    for (int i = 0; i < kMaxDeliveries && store.hasPending(); ++i) {
        store.deliverPending();
    }
    return !store.hasPending();
}

bool parseArguments(int argc, char** argv, int* purchases)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--purchases") {
            *purchases = std::atoi(value.c_str());
        } else if (option == "--kill-at" && value == "purchase") {
            g_killAt = KillPoint::Purchase;
        } else if (option == "--kill-at" && value == "credit") {
            g_killAt = KillPoint::Credit;
        } else if (option != "--kill-at" || value != "none") {
            return false;
        }
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int purchases = 0;
    // Never the player's own game state.
    if (std::getenv("GX_DATA_DIR") == nullptr) {
        std::fprintf(stderr, "%s: GX_DATA_DIR must name the test's documents directory\n", argv[0]);
        return 2;
    }
    if (!parseArguments(argc, argv, &purchases)) {
        std::fprintf(stderr, "usage: %s [--purchases N] [--kill-at none|purchase|credit]\n", argv[0]);
        return 2;
    }
    Common* common = Common::getInstance();
    if (!common->parseConfig(kMasterData) || !createGameTables() || !writeFirstLaunchRows(common->config)) {
        return 1;
    }
    auto owned = std::make_unique<ChildStore>(g_killAt);
    ChildStore& store = *owned;
    ChildCreditor creditor;
    StorePurchases side(std::move(owned), &creditor, nullptr);
    if (!deliverAll(store)) {
        return 1;
    }
    std::printf("launched %d %d %d\n", queryInt("select gold from common"), tableRows("store_journal"),
        tableRows("store_credited"));
    std::fflush(stdout);
    store.arm();
    creditor.arm();
    for (int i = 0; i < purchases; ++i) {
        side.buyItem("gold.pack1", purchaseResult, nullptr);
        if (!deliverAll(store)) {
            return 1;
        }
    }
    std::printf("done %d\n", queryInt("select gold from common"));
    // The engine's objects go as they go at the end of the game.
    gx::GxDirector* director = gx::GxDirector::getInstance();
    director->requestShutdown();
    director->mainLoop();
    return 0;
}
