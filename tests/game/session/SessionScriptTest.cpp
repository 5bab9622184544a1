// The scripted session of a player's first day, through every screen of the real game, then the
// game started again on what it saved: each step checks what the screen shows and what the
// database holds (see tools/session/SessionScript.cpp), and the second start finds everything as
// the first left it.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"
#include "tools/session/SessionLedger.h"

namespace gx::test {
namespace {

// The holdings of the "state ..." line a run printed last; false without one.
bool savedState(const std::string& output, Holdings* holdings)
{
    const size_t at = output.rfind("state ");
    return at != std::string::npos && Holdings::parse(output.substr(at + 6), holdings);
}

TEST(SessionScriptTest, AFirstDayThroughEveryScreenThenAStartOnTheSavedState)
{
    TemporaryDirectory data;
    TemporaryDirectory logs;
    const std::string firstRun = logs.path() + "script.txt";
    SessionProgram script;
    ASSERT_TRUE(script.start(data.path(), {"--script"}, firstRun));
    EXPECT_EQ(script.wait(), 0) << readAll(firstRun);
    EXPECT_EQ(readAll(firstRun).find("step failed"), std::string::npos) << readAll(firstRun);
    for (const char* step : {"shipping", "gold pack", "food", "food placed", "new parents", "gacha", "collection book",
                             "help", "back to the garden"}) {
        EXPECT_NE(readAll(firstRun).find("step done: " + std::string(step) + "\n"), std::string::npos) << step;
    }

    Holdings left;
    ASSERT_TRUE(savedState(readAll(firstRun), &left)) << readAll(firstRun);
    EXPECT_GT(left.sold, 0) << "children were shipped";
    EXPECT_GT(left.gold, 0);

    const std::string secondRun = logs.path() + "resume.txt";
    SessionProgram resume;
    ASSERT_TRUE(resume.start(data.path(), {"--resume"}, secondRun));
    EXPECT_EQ(resume.wait(), 0) << readAll(secondRun);
    Holdings found;
    ASSERT_TRUE(savedState(readAll(secondRun), &found)) << readAll(secondRun);
    // Births go on between the two starts: the children in the garden may differ.
    EXPECT_EQ(found.gold, left.gold) << "the gold, as the first start left it";
    EXPECT_EQ(found.sold, left.sold) << "the children shipped, as the first start left them";
    EXPECT_EQ(found.foods, left.foods) << "the foods held, as the first start left them";
}

}  // namespace
}  // namespace gx::test
