// The session program's command line: a number it cannot take whole and in its range is a
// malformed command line (as is a screen no phone has), refused before the game starts, never cut to another value;
// a tour whose pictures have nowhere to go ends before it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"

namespace gx::test {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitTourStopped = 6;

TEST(SessionPlayerOptionsTest, NumbersOutOfTheirRangeAreAMalformedCommandLine)
{
    const std::vector<std::vector<std::string>> commandLines = {
        {"--seed", "4294967296"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--frames", "2147483648"},
        {"--frames", "-5"},
        {"--minutes", "9999999999999999"},
        {"--minutes", "600000"},
        {"--day", "inf"},
        {"--day", "nan"},
        {"--day", "2456445.5x"},
        {"--day", "0"},
        {"--language", ""},
        {"--size", "640x"},
        {"--size", "640x960x2"},
        {"--size", "-640x960"},
        {"--size", "800x600"},
    };
    TemporaryDirectory data;
    TemporaryDirectory logs;
    for (const std::vector<std::string>& options : commandLines) {
        std::vector<std::string> arguments = {"--resume"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        SessionProgram program;
        ASSERT_TRUE(program.start(data.path(), arguments, logs.path() + "output.txt"));
        EXPECT_EQ(program.wait(), kExitUsage) << options[0] << " " << options[1];
    }
}

TEST(SessionPlayerOptionsTest, ATourWhosePicturesHaveNowhereToGoEndsBeforeItPlays)
{
    TemporaryDirectory data;
    TemporaryDirectory logs;
    const std::string notADirectory = logs.write("file", "");
    SessionProgram program;
    ASSERT_TRUE(program.start(data.path(), {"--tour", notADirectory + "/shots"}, logs.path() + "output.txt"));
    EXPECT_EQ(program.wait(), kExitTourStopped);
    // No stop was played: the program names each picture it writes.
    const std::string output = readAll(logs.path() + "output.txt");
    EXPECT_EQ(output.find(".png"), std::string::npos) << output;
}

}  // namespace
}  // namespace gx::test
