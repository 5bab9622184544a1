// The session program over resources that are not as the build makes them: the step that meets
// the damage says what is damaged and the program ends with its exit code, never with a crash or
// with numbers it cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"

namespace gx::test {
namespace {

constexpr int kExitStepFailed = 5;

// The build's resources seen through links, one a file, so that a case damages its own copy of a
// few files only.
void linkResources(const std::string& root)
{
    namespace fs = std::filesystem;
    const fs::path built(GX_TEST_BUILT_ASSETS_DIR);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built)) {
        const fs::path target = fs::path(root) / fs::relative(entry.path(), built);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
}

// Puts in place of the linked master data the built one with one text replaced.
void replaceInMasterData(const TemporaryDirectory& root, const std::string& from, const std::string& to)
{
    std::string text = readAll(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/config.json");
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    root.remove("config.json");
    root.write("config.json", text.replace(at, from.size(), to));
}

// What the script printed, played over the resources on a new game; its exit code in `exitCode`.
std::string playScript(const TemporaryDirectory& resources, int* exitCode)
{
    TemporaryDirectory data;
    TemporaryDirectory logs;
    const std::string output = logs.path() + "script.txt";
    SessionSetting setting;
    setting.resources = resources.path();
    SessionProgram script;
    if (!script.start(data.path(), {"--script"}, output, setting)) {
        return "(the script did not start)";
    }
    *exitCode = script.wait();
    return readAll(output);
}

TEST(SessionDamagedResourceTest, TheScriptNamesTheDamagedResourceAndFailsItsStep)
{
    const struct {
        const char* what;
        std::function<void(const TemporaryDirectory&)> damage;
        const char* failure;
    } cases[] = {
        {"the garden's digit pictures missing",
         [](const TemporaryDirectory& root) {
             root.remove("resources-iphonehd/numberfont-point.png");
             root.remove("resources-iphone/numberfont-point.png");
         },
         "step failed: shipping: damaged resource: the garden shows no gold"},
        {"a gold pack of more gold than a number holds",
         [](const TemporaryDirectory& root) { replaceInMasterData(root, "\"point\": 300,", "\"point\": 1e300,"); },
         "step failed: gold pack: damaged resource: the master data's gold 0 \"point\" is no amount of gold"},
        // The game takes no gold for it and gives none (its price reads as 0): the script says why
        // the holdings it foresaw from the file do not come.
        {"a food priced below 0",
         [](const TemporaryDirectory& root) {
             replaceInMasterData(root, "\"price\": 10, \"time\": 1800", "\"price\": -100, \"time\": 1800");
         },
         "step failed: food: damaged resource: the master data's gohan 0 \"price\" is no amount of gold"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory resources;
        linkResources(resources.path());
        c.damage(resources);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.what;
        int exitCode = 0;
        const std::string played = playScript(resources, &exitCode);
        EXPECT_EQ(exitCode, kExitStepFailed) << c.what << "\n" << played;
        EXPECT_NE(played.find(c.failure), std::string::npos) << c.what << "\n" << played;
    }
}

// The program's own lines quote the game's texts: a control in one is shown as the engine log
// shows it, never written for the terminal to act on.
TEST(SessionDamagedResourceTest, ControlsInAMasterDataTextTheScriptQuotesAreEscaped)
{
    TemporaryDirectory resources;
    linkResources(resources.path());
    // ESC, BEL, the right-to-left override and a newline, in the first gold pack's name.
    replaceInMasterData(resources, "\"name\": \"300", "\"name\": \"\\u001b[2J\\u0007\\u202e\\n300");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    int exitCode = 0;
    const std::string played = playScript(resources, &exitCode);
    EXPECT_NE(played.find("popup \"\\x1B[2J\\x07\\u202E\\x0A300"), std::string::npos) << played;
    for (const char control : {'\x1B', '\x07'}) {
        EXPECT_EQ(played.find(control), std::string::npos) << played;
    }
    EXPECT_EQ(played.find("\xE2\x80\xAE"), std::string::npos) << played;
    EXPECT_EQ(played.find("\n300"), std::string::npos) << played;
}

}  // namespace
}  // namespace gx::test
