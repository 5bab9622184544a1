// The garden killed at random moments. A player process (gx_garden_player) plays the garden from
// its scene file on a game state of its own: children are born every second, swiped and flicked
// into the box, and the garden is saved as for the background and left and opened again at random
// moments, flights in the air included. Before the frame a flick is let go in it journals the
// children the flick may sell (slot and birth second), and after it "commit" with those the flick
// sold (some fall short), or "abort". The test kills it with SIGKILL again and again and, after
// every kill, reads the database: it is whole, the gold never went down, the gold is the price of
// the children sold (gold and counts are written together), the sales credited are those of the
// committed flicks (a flick the kill interrupted counts whole or not at all, its children sold
// among those it may sell whose slots the save holds empty), no save on leaving the garden credits
// anything again, no child was credited twice, and no child credited is still in its slot.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/garden/GardenTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace gx::test {
namespace {

constexpr int kKills = 20;
// The first kills fall while the player starts (making the tables, the first rows, the children
// table); the others while it plays, up to this long after the garden has opened or, every other
// time, after it has saved a sale (so that, however slowly a loaded machine or a sanitizer build
// runs it, kills also fall among sales).
constexpr int kKillsWhileStarting = 4;
constexpr int kLongestStartMs = 700;
constexpr int kLongestPlayMs = 1500;
// How long the player may take to open the garden, and to save a sale: limits for a player that
// does not get there, far above what it takes.
constexpr int kStartTimeoutMs = 60000;
constexpr int kSaleTimeoutMs = 60000;
constexpr int kPrice = 10;

// Births every second, three at a time, of the four kinds found at the first start (no new-kind
// dialog), no tiredness or droppings while the test runs, every kind sold for 10, no milestones.
const char* const kPlayerData = R"({
  "config": {"POMVI_CHILDREN_MAX": 8, "BORN_LAG": 0.05, "POMVI_TIRED_TIME": 100000, "POMVI_UNKO_TIME": 1000000,
             "POMVI_SHIPPING_TUMBLE_RATE": 0.2},
  "pomvi": [{"name": "A", "image": "pa", "price": 10}, {"name": "B", "image": "pb", "price": 10},
            {"name": "C", "image": "pc", "price": 10}, {"name": "D", "image": "pd", "price": 10},
            {"name": "E", "image": "pe", "price": 10}, {"name": "F", "image": "pf", "price": 10}],
  "pomvi_born": [{"time": 1, "count": 3}, {"time": 1, "count": 3}, {"time": 1, "count": 3}, {"time": 1, "count": 3}],
  "child_rate": [[{"0": 1, "1": 1, "2": 1, "3": 1}, {"0": 1, "1": 1, "2": 1, "3": 1}, {"0": 1, "1": 1, "2": 1, "3": 1},
                  {"0": 1, "1": 1, "2": 1, "3": 1}, {"0": 1, "1": 1, "2": 1, "3": 1}, {"0": 1, "1": 1, "2": 1, "3": 1}]],
  "garden": [{"image": "garden-back00.png", "rate": {}}],
  "round_point": [],
  "fullad": []
})";

// One reading of the player's database after a kill.
struct GardenState {
    bool ready = false;
    std::string integrity;
    int gold = 0;
    int sold = 0;
    // "slot:second" of every child born that the table holds.
    std::set<std::string> born;
    // The slots the table holds empty.
    std::set<std::string> emptySlots;
};

// The slot of a child's "slot:second".
std::string slotOf(const std::string& child)
{
    return child.substr(0, child.find(':'));
}

// The sales of the journal: those of committed flicks, and the children a flick a kill interrupted
// may have sold.
struct SaleJournal {
    std::vector<std::string> committed;
    bool interrupted = false;
    std::vector<std::string> pending;
};

SaleJournal readJournal(const std::string& path)
{
    SaleJournal journal;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "begin") {
            journal.interrupted = true;
            journal.pending.clear();
            while (words >> word) {
                journal.pending.push_back(word);
            }
        } else if (word == "commit") {
            // The children sold; the others it may have sold fell short or were not picked up.
            while (words >> word) {
                journal.committed.push_back(word);
            }
            journal.interrupted = false;
            journal.pending.clear();
        } else if (word == "abort") {
            journal.interrupted = false;
            journal.pending.clear();
        }
    }
    return journal;
}

class GardenKillTest : public GardenTest {
protected:
    void SetUp() override
    {
        GardenTest::SetUp();
        installGardenScenes();
        useMasterData(kPlayerData);
        std::ofstream(configPath) << Common::getInstance()->config.serialize();
    }

    // Starts the player with its error output in a log of its own (each run starts it anew);
    // whether it started.
    bool startPlayer(ChildProcess& player, unsigned seed) const
    {
        ChildProcess::Options options;
        options.output = ChildProcess::Stream::discarded();
        options.error = ChildProcess::Stream::toFile(logPath);
        return player.start({GX_TEST_GARDEN_PLAYER, "--resources", root.path(), "--data", playerData.path(),
                                "--config", configPath, "--journal", journalPath, "--ready", readyPath, "--seed",
                                std::to_string(seed)},
                            options);
    }

    GardenState readState() const
    {
        GardenState state;
        sqlite3* db = nullptr;
        const std::string path = playerData.path() + "sqlite.db";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return state;
        }
        state.integrity = text(db, "PRAGMA integrity_check");
        state.ready = number(db, "select count(*) from sqlite_master where type = 'table' and name in "
                                 "('common', 'pomvi', 'children')") == 3 &&
                      number(db, "select count(*) from common") == 1;
        if (state.ready) {
            state.gold = static_cast<int>(number(db, "select gold from common"));
            state.sold = static_cast<int>(number(db, "select coalesce(sum(qty), 0) from pomvi"));
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db,
                "select key, cast(round(julianday(born_time) * 86400) as integer) from children where pomvi >= 0 "
                "and born_state >= 1 and born_time is not null",
                -1, &rows, nullptr);
            while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
                state.born.insert(std::to_string(sqlite3_column_int(rows, 0)) + ":" +
                                  std::to_string(sqlite3_column_int64(rows, 1)));
            }
            sqlite3_finalize(rows);
            sqlite3_prepare_v2(db, "select key from children where pomvi < 0", -1, &rows, nullptr);
            while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
                state.emptySlots.insert(std::to_string(sqlite3_column_int(rows, 0)));
            }
            sqlite3_finalize(rows);
        }
        sqlite3_close(db);
        return state;
    }

    // Waits until the condition holds or the time is up; whether it held.
    template <class Condition>
    static bool waitUntil(Condition condition, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The end of the player's log, for a failure's message.
    std::string logTail() const
    {
        std::ifstream in(logPath);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr size_t kTail = 4000;
        return whole.size() > kTail ? whole.substr(whole.size() - kTail) : whole;
    }

    // Settles a flick the kill interrupted as the database has it: written whole, or not at all.
    void settle(const std::string& outcome) const { std::ofstream(journalPath, std::ios::app) << outcome << "\n"; }

    // The shipped count says whether the interrupted flick's sale was written and how many it sold.
    // A sale empties the slots of all it sold, so they are among the children it may have sold
    // whose slots the save holds empty. A child whose birth the save did not hold yet (its slot
    // emptied by an earlier sale) lies in an empty slot too: when that leaves more such children
    // than were sold, the sales are counted without naming them.
    void settleInterruptedFlick(const GardenState& state, int round, SaleJournal* sales) const
    {
        const long long sold = state.sold - static_cast<long long>(sales->committed.size());
        if (sold <= 0) {
            settle("abort");
            return;
        }
        std::vector<std::string> emptied;
        for (const std::string& child : sales->pending) {
            if (state.emptySlots.count(slotOf(child)) != 0) {
                emptied.push_back(child);
            }
        }
        EXPECT_GE(static_cast<long long>(emptied.size()), sold) << "a sale empties the slots of all it sold";
        if (static_cast<long long>(emptied.size()) != sold) {
            emptied.clear();
            for (long long i = 0; i < sold; ++i) {
                emptied.push_back("unnamed-" + std::to_string(round) + "-" + std::to_string(i));
            }
        }
        std::string outcome = "commit";
        for (const std::string& child : emptied) {
            outcome += " " + child;
            sales->committed.push_back(child);
        }
        settle(outcome);
    }

    static long long number(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        long long value = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        return value;
    }
    static std::string text(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* column = sqlite3_column_text(statement, 0);
            value = column != nullptr ? reinterpret_cast<const char*>(column) : "";
        }
        sqlite3_finalize(statement);
        return value;
    }

    TemporaryDirectory playerData;
    std::string configPath = documents.path() + "player-config.json";
    std::string journalPath = documents.path() + "sales.journal";
    std::string readyPath = documents.path() + "player.ready";
    std::string logPath = documents.path() + "player.log";
};

TEST_F(GardenKillTest, AGardenKilledAtAnyMomentKeepsAWholeDatabaseWhereEveryChildIsCreditedOnce)
{
    std::mt19937 random(20240611u);
    int lastGold = 0;
    int readings = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        std::remove(readyPath.c_str());
        ChildProcess player;
        ASSERT_TRUE(startPlayer(player, static_cast<unsigned>(round + 1)));
        if (round < kKillsWhileStarting) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kLongestStartMs)(random)));
        } else {
            EXPECT_TRUE(waitUntil([this] { return access(readyPath.c_str(), F_OK) == 0; }, kStartTimeoutMs))
                << "the player opened the garden in time\n" << logTail();
            if (round % 2 == 0) {
                const size_t before = readJournal(journalPath).committed.size();
                EXPECT_TRUE(waitUntil(
                    [this, before] { return readJournal(journalPath).committed.size() > before; }, kSaleTimeoutMs))
                    << "the player saved a sale in time\n" << logTail();
            }
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kLongestPlayMs)(random)));
        }
        int end = -1;
        ASSERT_TRUE(player.kill(&end)) << "the player ended before it was killed, with " << end << "\n" << logTail();

        const GardenState state = readState();
        if (!state.ready) {
            continue;
        }
        ++readings;
        EXPECT_EQ(state.integrity, "ok");
        EXPECT_GE(state.gold, lastGold) << "the gold never goes down";
        EXPECT_EQ(state.gold, kPrice * state.sold) << "gold and shipped counts are written together";
        SaleJournal sales = readJournal(journalPath);
        if (sales.interrupted) {
            settleInterruptedFlick(state, round, &sales);
        }
        EXPECT_EQ(static_cast<size_t>(state.sold), sales.committed.size())
            << "the sales credited are those of the saves that were written";
        const std::set<std::string> credited(sales.committed.begin(), sales.committed.end());
        EXPECT_EQ(credited.size(), sales.committed.size()) << "no child was credited twice";
        for (const std::string& child : credited) {
            EXPECT_EQ(state.born.count(child), 0u) << child << " was credited and is still in its slot";
        }
        lastGold = state.gold;
    }
    EXPECT_GT(readings, kKills / 2);
    EXPECT_GT(lastGold, 0) << "the player sold children between the kills";
}

}  // namespace
}  // namespace gx::test
