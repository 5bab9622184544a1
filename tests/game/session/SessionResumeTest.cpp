// Starts that go on at a step a kill interrupted after the step's own write, before it was noted
// done, or on a later day: each finds the game as that left it and plays on to the end of the
// script. The base is a first day played whole; each case copies its saved game, changes it as
// the killed run or the passing days would have, journals the interrupted step and starts again.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"
#include "tools/session/SessionLedger.h"

namespace gx::test {
namespace {

// Runs one statement on the saved game; false when it does not.
bool change(const std::string& database, const std::string& sql)
{
    sqlite3* db = nullptr;
    const bool done = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

TEST(SessionResumeTest, AStartGoingOnAtAnInterruptedStepPlaysToTheEnd)
{
    TemporaryDirectory base;
    TemporaryDirectory logs;
    const std::string firstDay = logs.path() + "first-day.txt";
    SessionProgram script;
    ASSERT_TRUE(script.start(base.path(), {"--script"}, firstDay));
    ASSERT_EQ(script.wait(), 0) << readAll(firstDay);

    const struct {
        const char* what;
        // The step the kill interrupted, as the script numbers it.
        int step;
        const char* name;
        // What the killed run (or the days between) left in the saved game.
        const char* change;
        double days;
        // What the start shows of it, then the line it must print.
        const char* shown;
    } cases[] = {
        {"the food placed, none held", 7, "food placed", "update gohan set qty = 0", 0.1,
         "no food to place: an earlier start placed it\nstep done: food placed\n"},
        {"the draw paid, too little gold for another", 9, "gacha", "update common set gold = 50", 0.1,
         "only 50 gold for another draw: an earlier start drew\nstep done: gacha\n"},
        // The review request's counter one check before it asks, days after the first start: the
        // launch's check passes it, the return from the background asks.
        {"the review asked for on the return", 4, "background and return", "update common set boot = 4", 3.0,
         "レビューを書いていただけますか？"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory data;
        std::filesystem::copy(base.path(), data.path(), std::filesystem::copy_options::recursive);
        ASSERT_TRUE(change(data.path() + "sqlite.db", c.change)) << c.what;
        const std::string journal = logs.path() + "journal.txt";
        std::filesystem::remove(journal);
        {
            SessionJournal killed(journal);
            ASSERT_TRUE(killed.begin(c.step, c.name, {Holdings()})) << c.what;
        }
        const std::string output = logs.path() + "after-kill.txt";
        SessionProgram next;
        ASSERT_TRUE(next.start(data.path(),
                               {"--script", "--journal", journal, "--from-journal", "--day",
                                std::to_string(kFirstDay + c.days)},
                               output));
        EXPECT_EQ(next.wait(), 0) << c.what << "\n" << readAll(output);
        const std::string played = readAll(output);
        EXPECT_NE(played.find(c.shown), std::string::npos) << c.what << "\n" << played;
        EXPECT_NE(played.find("step done: " + std::string(c.name) + "\n"), std::string::npos) << c.what;
        EXPECT_NE(played.find("step done: back to the garden\n"), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
