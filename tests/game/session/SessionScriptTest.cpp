// The scripted session of a player's first day, through every screen of the real game, then the
// game started again on what it saved: each step checks what the screen shows and what the
// database holds (see tools/session/SessionScript.cpp), and the second start finds everything as
// the first left it. It is played once in each language, on a machine whose own locale is the
// other one: the texts the player reads come from that language's master data.
#include <gtest/gtest.h>

#include <picojson.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/core/masterData.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"
#include "tools/session/SessionLedger.h"

namespace gx::test {
namespace {

struct Language {
    const char* language;
    // The machine's locale, which the session must not follow.
    std::vector<std::string> machine;
    const char* masterData;
};

// The test's name shows the language, not the record's bytes.
void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.language;
}

const Language kLanguages[] = {
    {"ja", {"LANGUAGE=en", "LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8"}, "config.json"},
    {"en", {"LANGUAGE=ja", "LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8"}, "config.eng.json"},
};

// The holdings of the "state ..." line a run printed last; false without one.
bool savedState(const std::string& output, Holdings* holdings)
{
    const size_t at = output.rfind("state ");
    return at != std::string::npos && Holdings::parse(output.substr(at + 6, output.find('\n', at) - at - 6), holdings);
}

// The name of the first gold pack in a master data file of the build: the first card the script
// buys, whose popup shows it.
std::string firstPackName(const char* file)
{
    picojson::value root;
    std::string error;
    if (!parseMasterData(readAll(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/" + file), root, error)) {
        return "(" + error + ")";
    }
    return masterString(masterMember(masterElement(masterMember(root, "gold"), 0), "name"), "");
}

class SessionScriptTest : public ::testing::TestWithParam<Language> {};

TEST_P(SessionScriptTest, AFirstDayThroughEveryScreenInTheLanguageThenAStartOnTheSavedState)
{
    const Language& language = GetParam();
    SessionSetting setting;
    setting.environment = language.machine;
    TemporaryDirectory data;
    TemporaryDirectory logs;
    const std::string firstRun = logs.path() + "script.txt";
    SessionProgram script;
    ASSERT_TRUE(script.start(data.path(), {"--script", "--language", language.language}, firstRun, setting));
    EXPECT_EQ(script.wait(), 0) << readAll(firstRun);
    const std::string played = readAll(firstRun);
    EXPECT_EQ(played.find("step failed"), std::string::npos) << played;
    EXPECT_EQ(played.find("an earlier start"), std::string::npos) << "a first day does every step itself\n" << played;
    for (const char* step : {"shipping", "gold pack", "food", "food placed", "new parents", "gacha", "collection book",
                             "help", "back to the garden"}) {
        EXPECT_NE(played.find("step done: " + std::string(step) + "\n"), std::string::npos) << step;
    }
    const std::string pack = firstPackName(language.masterData);
    EXPECT_NE(played.find("popup \"" + pack + "\"\n"), std::string::npos)
        << "the shop's first pack reads \"" << pack << "\" in " << language.masterData << "\n"
        << played;

    Holdings left;
    ASSERT_TRUE(savedState(played, &left)) << played;
    EXPECT_GT(left.sold, 0) << "children were shipped";
    EXPECT_GT(left.gold, 0);

    const std::string secondRun = logs.path() + "resume.txt";
    SessionProgram resume;
    ASSERT_TRUE(resume.start(data.path(), {"--resume", "--language", language.language}, secondRun, setting));
    EXPECT_EQ(resume.wait(), 0) << readAll(secondRun);
    Holdings found;
    ASSERT_TRUE(savedState(readAll(secondRun), &found)) << readAll(secondRun);
    // Births go on between the two starts: the children in the garden may differ.
    EXPECT_EQ(found.gold, left.gold) << "the gold, as the first start left it";
    EXPECT_EQ(found.sold, left.sold) << "the children shipped, as the first start left them";
    EXPECT_EQ(found.foods, left.foods) << "the foods held, as the first start left them";
}

INSTANTIATE_TEST_SUITE_P(Languages, SessionScriptTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& each) { return std::string(each.param.language); });

}  // namespace
}  // namespace gx::test
