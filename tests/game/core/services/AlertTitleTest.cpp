// The title of the game's plain alerts: the game's name in the player's language, from the
// master data's "ALERT_TITLE" when the master data parsed (the save's alerts) and chosen by the
// device's language when it did not (the alert of that error, which cannot read it).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/platform/NativeAccessObjC.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"

namespace gx::test {
namespace {

const struct {
    const char* language;
    const char* file;
    const char* title;
    // The other language of the two.
    const char* other;
} kLanguages[] = {
    {"ja", "config.json", "ポムヴィのおにわ", "en"},
    {"en", "config.eng.json", "Pomvi Garden", "ja"},
};

class AlertTitleTest : public GameStateTest {
protected:
    void TearDown() override
    {
        NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::nullopt);
        GameStateTest::TearDown();
    }
    static void useLanguage(const char* language)
    {
        NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::vector<std::string>{language});
    }
    // Parses the game's own master data of that file from the checkout.
    static void useShippedMasterData(const char* fileName)
    {
        std::ifstream file(std::string(GX_TEST_SOURCE_ASSETS_DIR) + "/" + fileName, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(Common::getInstance()->parseConfig(text, fileName)) << Common::getInstance()->configError;
    }
    // The alert's log line ("alert: <title>: <message> [<buttons>]") the call writes, without the
    // lines before it.
    template <class Show>
    static std::string alertLine(Show show)
    {
        testing::internal::CaptureStdout();
        show();
        const std::string output = testing::internal::GetCapturedStdout();
        const size_t at = output.find("gx: alert: ");
        return at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at);
    }
};

TEST_F(AlertTitleTest, TheAlertOfMasterDataThatDidNotParseIsTitledWithTheGamesNameInTheDevicesLanguage)
{
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.language);
        useLanguage(language.language);
        testing::internal::CaptureStdout();
        ASSERT_FALSE(Common::getInstance()->parseConfig("{\"config\": oops}"));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(alertLine([] { Common::getInstance()->showConfigError(); }),
            std::string("gx: alert: ") + language.title + ": syntax error at line 1 near: oops} [OK]");
    }
}

TEST_F(AlertTitleTest, TheSaveAlertsAreTitledWithTheMasterDatasTitleInItsLanguage)
{
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.language);
        // The device in the other language, whose name the title would be without the file's.
        useLanguage(language.other);
        useShippedMasterData(language.file);
        // A damaged save set aside at the start.
        std::ofstream(databasePath(), std::ios::binary) << std::string(4096, 'x');
        testing::internal::CaptureStdout();
        openAsNextRun();
        testing::internal::GetCapturedStdout();
        const std::string line = alertLine([] { Common::getInstance()->tellSaveProblems(GameDatabaseCheck{}); });
        EXPECT_EQ(line.rfind(std::string("gx: alert: ") + language.title + ": ", 0), 0u) << line;
        std::remove((databasePath() + ".damaged").c_str());
    }
}

TEST_F(AlertTitleTest, MasterDataWithoutATitleGivesTheGamesNameInItsLanguage)
{
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.language);
        useLanguage(language.language);
        ASSERT_TRUE(Common::getInstance()->parseConfig("{\"config\": {}}"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(NativeAccess::getInstance()->alertTitle(), language.title);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << "the missing setting, once";
    }
}

}  // namespace
}  // namespace gx::test
