// Whole sessions killed at random moments. The session program plays the scripted session on one
// saved game again and again, each start a later day going on at the step the last run had not
// finished, and journals before each step the holdings it may leave (see
// tools/session/SessionLedger.h). The test kills it with SIGKILL, some kills while it starts and
// the others a random moment into its steps, and after every kill reads the database on its own:
// it passes SQLite's integrity check, and holds what the last finished step left or one of the
// states the step under way may leave (so no sale, purchase, credit, gacha draw or food was lost,
// half written or written twice, and no child left its slot without being shipped). The next
// start must find exactly that, or that with the credit of a pack the store sold before the kill.
//
// GX_SESSION_KILLS sets the number of kills (20 by default), for a long run by hand.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/base/stripJsonComments.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"
#include "tools/session/SessionLedger.h"

namespace gx::test {
namespace {

constexpr int kDefaultKills = 20;
// Every fifth kill falls while the program starts, up to this long after it was started.
constexpr int kStartKillEvery = 5;
constexpr int kLongestStartKillMs = 1500;
// The others fall up to this long after the program has begun one of its first steps past the
// title (so that each run gets further than the last, whatever the steps take on this machine).
constexpr int kStepsBeforeKill = 3;
constexpr int kLongestStepKillMs = 1500;
// Limits for a program that does not get there, far above what it takes.
constexpr int kStepTimeoutMs = 180000;
// The size of a journal not read yet.
constexpr std::uintmax_t kNotRead = static_cast<std::uintmax_t>(-1);
// A later day for each start: the garden has grown and soiled meanwhile.
constexpr double kDaysBetweenStarts = 0.1;

int killCount()
{
    const char* setting = std::getenv("GX_SESSION_KILLS");
    const int count = setting != nullptr ? std::atoi(setting) : 0;
    return count > 0 ? count : kDefaultKills;
}

// The master data's gold packs.
picojson::value s_packs;

// The game's database as the test reads it, with its own connection. A kill in the middle of a
// transaction leaves its rollback journal beside the file; the connection may write, so that it
// rolls that back as the game's next start does (a read-only one cannot read the file then).
class SavedGame {
public:
    explicit SavedGame(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~SavedGame() { sqlite3_close(m_db); }
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // The game has made its tables and its first row.
    bool isStarted() { return number("select count(*) from common") == 1; }
    std::string integrity()
    {
        const std::vector<std::string> rows = texts("PRAGMA integrity_check");
        return rows.empty() ? "(no answer)" : rows.front();
    }
    Holdings holdings()
    {
        return Holdings::read([this](const char* sql) { return number(sql); });
    }
    long long pendingCredit()
    {
        return pendingCreditPoints(s_packs, [this](const char* sql) { return texts(sql); });
    }

    long long number(const char* sql)
    {
        const std::vector<std::string> rows = texts(sql);
        return rows.empty() ? -1 : std::strtoll(rows.front().c_str(), nullptr, 10);
    }
    std::vector<std::string> texts(const char* sql)
    {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (m_db != nullptr && sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

std::string listed(const std::vector<Holdings>& states)
{
    std::string text;
    for (const Holdings& state : states) {
        text += "\n  " + state.text();
    }
    return text;
}

bool anyMatches(const std::vector<Holdings>& states, const Holdings& holdings)
{
    for (const Holdings& state : states) {
        if (state.matches(holdings)) {
            return true;
        }
    }
    return false;
}

class SessionKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The master data's gold packs, for the points of the packs the store sold.
        std::string master = readAll(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/config.json");
        stripJsonComments(master);
        picojson::value root;
        ASSERT_TRUE(picojson::parse(root, master).empty());
        ASSERT_TRUE(root.is<picojson::object>() && root.contains("gold"));
        s_packs = root.get("gold");
    }

    // Waits until this run (the journal's run `run`) has begun its `steps`th step past the
    // title, or the program has ended; false when neither came in time.
    bool waitForSteps(SessionProgram& program, int run, int steps, int* exitCode)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
        // The journal only grows: it is read again only when it has, not at every poll.
        std::uintmax_t readSize = kNotRead;
        while (std::chrono::steady_clock::now() < deadline) {
            *exitCode = program.ended();
            if (*exitCode >= 0) {
                return true;
            }
            std::error_code missing;
            const std::uintmax_t size = std::filesystem::file_size(journalPath, missing);
            if (missing || size != readSize) {
                readSize = missing ? kNotRead : size;
                int begun = 0;
                for (const SessionJournal::Entry& entry : SessionJournal::read(journalPath)) {
                    begun += entry.run == run && entry.index > 0 ? 1 : 0;
                }
                if (begun >= steps) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // What the database holds after a kill, judged against the journal; the holdings read.
    void checkAfterKill(int kill, const std::string& moment)
    {
        SavedGame game(data.path() + "sqlite.db");
        if (!game.isOpen() || !game.isStarted()) {
            // Killed before the game had made its first row: nothing was saved to judge.
            EXPECT_TRUE(SessionJournal::read(journalPath).empty()) << "kill " << kill << ": the saved game is gone";
            return;
        }
        ASSERT_EQ(game.integrity(), "ok") << "kill " << kill << " " << moment;
        const Holdings held = game.holdings();
        const std::vector<SessionJournal::Entry> entries = SessionJournal::read(journalPath);
        if (!entries.empty()) {
            const SessionJournal::Entry& last = entries.back();
            if (last.finished) {
                EXPECT_TRUE(last.left.matches(held)) << "kill " << kill << " " << moment << " after the step \""
                                                     << last.name << "\": it left " << last.left.text()
                                                     << ", the database holds " << held.text();
            } else {
                EXPECT_TRUE(anyMatches(last.allowed, held))
                    << "kill " << kill << " " << moment << " in the step \"" << last.name << "\": the database holds "
                    << held.text() << ", the step may leave only" << listed(last.allowed);
            }
            checkTheStart(entries, kill);
        }
        m_lastHeld = held;
        m_lastPendingCredit = game.pendingCredit();
        m_checkedRun = entries.empty() ? 0 : entries.back().run;
    }

    // The run after the last check started on what that check read (or that with the credit of
    // the packs the store had sold and the game not yet credited).
    void checkTheStart(const std::vector<SessionJournal::Entry>& entries, int kill)
    {
        if (m_checkedRun == 0) {
            return;
        }
        for (const SessionJournal::Entry& entry : entries) {
            if (entry.run <= m_checkedRun || entry.allowed.empty()) {
                continue;
            }
            Holdings credited = m_lastHeld;
            credited.gold += m_lastPendingCredit;
            const Holdings& started = entry.allowed.front();
            EXPECT_TRUE(started.matches(m_lastHeld) || started.matches(credited))
                << "kill " << kill << ": a start found " << started.text() << " where the last kill left "
                << m_lastHeld.text() << " (" << m_lastPendingCredit << " gold to credit)";
            return;
        }
    }

    TemporaryDirectory data;
    TemporaryDirectory logs;
    const std::string journalPath = logs.path() + "journal.txt";
    Holdings m_lastHeld;
    long long m_lastPendingCredit = 0;
    int m_checkedRun = 0;
};

TEST_F(SessionKillTest, EveryKillLeavesAWholeDatabaseHoldingWhatTheFinishedStepsMade)
{
    const int kills = killCount();
    std::mt19937 random(20261214u);
    std::map<std::string, int> killsByStep;
    int run = 0;
    int killed = 0;
    // Runs that finish their steps before the kill come on top; a few, never many.
    for (int attempt = 0; killed < kills && attempt < kills * 3; ++attempt) {
        ++run;
        const std::string output = logs.path() + "run" + std::to_string(run) + ".txt";
        SessionProgram program;
        const double day = kFirstDay + kDaysBetweenStarts * run;
        ASSERT_TRUE(program.start(data.path(),
                                  {"--script", "--journal", journalPath, "--from-journal", "--day", std::to_string(day),
                                   "--seed", std::to_string(run)},
                                  output));
        const int journalRun = SessionJournal::runs(journalPath) + 1;
        const bool whileStarting = killed % kStartKillEvery == 0;
        int exitCode = -1;
        if (whileStarting) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kLongestStartKillMs)(random)));
            exitCode = program.ended();
        } else {
            const int steps = std::uniform_int_distribution<int>(1, kStepsBeforeKill)(random);
            ASSERT_TRUE(waitForSteps(program, journalRun, steps, &exitCode)) << "run " << run << " never got past the title\n"
                                                               << readAll(output);
            if (exitCode < 0) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kLongestStepKillMs)(random)));
                exitCode = program.ended();
            }
        }
        if (exitCode >= 0) {
            // It played to the end of the script first: that must have gone well.
            ASSERT_EQ(exitCode, 0) << "run " << run << "\n" << readAll(output);
            checkAfterKill(killed, "(no kill: the run ended)");
            continue;
        }
        program.kill();
        ++killed;
        const std::vector<SessionJournal::Entry> entries = SessionJournal::read(journalPath);
        const bool inThisRun = !entries.empty() && entries.back().run == journalRun;
        const std::string step = !inThisRun ? "start-up"
                                 : entries.back().finished ? "between steps"
                                                           : entries.back().name;
        ++killsByStep[step];
        checkAfterKill(killed, whileStarting ? "while starting" : "during \"" + step + "\"");
        ASSERT_FALSE(HasFatalFailure()) << readAll(output);
        if (HasFailure()) {
            ADD_FAILURE() << "run " << run << " printed:\n" << readAll(output);
            break;
        }
    }
    EXPECT_EQ(killed, kills) << "too many runs ended before their kill";

    std::string where;
    for (const auto& [step, count] : killsByStep) {
        where += " " + step + ":" + std::to_string(count);
    }
    std::printf("kills by step:%s\n", where.c_str());

    // The game starts once more on what the last kill left, and its first steps go well.
    SessionProgram last;
    const std::string output = logs.path() + "last.txt";
    ASSERT_TRUE(last.start(data.path(),
                           {"--script", "--journal", journalPath, "--from-journal", "--day",
                            std::to_string(kFirstDay + kDaysBetweenStarts * (run + 1))},
                           output));
    EXPECT_EQ(last.wait(), 0) << readAll(output);
    checkAfterKill(killed, "(the last run)");
}

}  // namespace
}  // namespace gx::test
