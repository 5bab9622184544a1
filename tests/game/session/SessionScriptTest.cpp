// The scripted session of a player's first day, through every screen of the real game, then the
// game started again on what it saved: each step checks what the screen shows and what the
// database holds (see tools/session/SessionScript.cpp), and the second start finds everything as
// the first left it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"

namespace gx::test {
namespace {

// The "state ..." line a run printed last, without its children count (births go on between).
std::string savedState(const std::string& output)
{
    const size_t at = output.rfind("state ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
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

    const std::string left = savedState(readAll(firstRun));
    EXPECT_NE(left.find("sold="), std::string::npos) << readAll(firstRun);
    EXPECT_EQ(left.find("sold=0 "), std::string::npos) << "children were shipped: " << left;

    const std::string secondRun = logs.path() + "resume.txt";
    SessionProgram resume;
    ASSERT_TRUE(resume.start(data.path(), {"--resume"}, secondRun));
    EXPECT_EQ(resume.wait(), 0) << readAll(secondRun);
    const std::string found = savedState(readAll(secondRun));
    EXPECT_EQ(found.substr(0, found.find(" children=")), left.substr(0, left.find(" children=")))
        << "the gold and the children sold, as the first start left them";
}

}  // namespace
}  // namespace gx::test
