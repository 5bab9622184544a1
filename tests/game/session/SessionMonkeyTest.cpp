// The monkey soak, bounded: random taps, swipes and flicks over every screen of the real game for
// a minute of game time, with the game sent to the background and back now and then. Nothing may
// crash (the sanitizer build runs it too), every screen the monkey reached must come back to the
// objects it had on its first visits in the same state of the game, and the game's database must
// stay whole. `gx_session --monkey --minutes N` runs the same for as long as wanted. The monkey's
// count is also checked on visits the test makes itself: a screen that rightly holds more once more
// kinds are found is no leak, a screen kept alive after its visits is one.
#include "tools/session/SessionMonkey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/RetainRef.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tools/session/GameSession.h"

namespace gx::test {
namespace {

constexpr int kSoakFrames = 60 * GameSession::kFramesPerSecond;
constexpr uint32_t kSoakSeed = 20261214u;

class SessionMonkeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game's own draws as every run of the soak has them.
        Common::seedRandom(kSoakSeed);
        GameSession::Options options;
        options.resources = GX_TEST_BUILT_ASSETS_DIR;
        options.data = data.path();
        ASSERT_TRUE(session.launch(options));
    }

    // Opens the scene as the menu bar does (without its cross-fade) and lets the monkey note the
    // screen, past a full-screen ad that may come up on the way.
    void visit(SessionMonkey& monkey, const std::string& scene, const std::string& screen)
    {
        ASSERT_TRUE(Common::getInstance()->changeScene(scene, 0, kTransitionNone)) << scene;
        ASSERT_TRUE(session.waitForScreen(screen)) << session.screenName();
        session.closeFullScreenAd();
        monkey.noteScreen();
    }
    // Every kind of the master data found, as the garden finds a kind at its first birth.
    static void findEveryKind()
    {
        const size_t kinds = masterCount(masterMember(Common::getInstance()->config, "pomvi"));
        for (size_t kind = 0; kind < kinds; ++kind) {
            SqlStatement found(sql::kSelectFoundKind);
            found.bindInt(static_cast<int>(kind));
            if (found.step()) {
                continue;
            }
            SqlStatement insert(sql::kInsertFoundKind);
            insert.bindInt(static_cast<int>(kind));
            ASSERT_TRUE(insert.execute()) << kind;
        }
    }

    TemporaryDirectory data;
    GameSession session;
};

TEST_F(SessionMonkeyTest, AMinuteOfRandomPlayOverEveryScreenLeaksNothingAndKeepsTheDatabaseWhole)
{
    SessionMonkey monkey(session, kSoakSeed);
    monkey.play(kSoakFrames);

    EXPECT_GE(monkey.visits().size(), 3u) << "the monkey wandered over the title, the garden and more";
    EXPECT_TRUE(monkey.growth().empty()) << monkey.growth().front();
    EXPECT_EQ(GameSession::queryNumber("select count(*) from common"), 1);
    EXPECT_GE(GameSession::queryNumber("select gold from common"), 0);
    EXPECT_TRUE(GameSession::isDatabaseWhole());
}

TEST_F(SessionMonkeyTest, ABookThatHoldsMoreForEveryKindFoundIsNoLeak)
{
    SessionMonkey monkey(session, kSoakSeed);
    for (int i = 0; i < 3; ++i) {
        visit(monkey, "Help", "HelpLayer");
        visit(monkey, "Dictionary", "DictionaryLayer");
    }
    findEveryKind();
    visit(monkey, "Help", "HelpLayer");
    visit(monkey, "Dictionary", "DictionaryLayer");

    ASSERT_EQ(monkey.visits().count("DictionaryLayer"), 1u);
    const std::vector<SessionMonkey::Visit>& book = monkey.visits().at("DictionaryLayer");
    ASSERT_EQ(book.size(), 4u);
    EXPECT_NE(book.back().state, book.front().state);
    EXPECT_GT(book.back().liveObjects, book.front().liveObjects + SessionMonkey::kGrowthAllowance)
        << "each kind found stands in the book as an animated creature";
    EXPECT_TRUE(monkey.growth().empty()) << monkey.growth().front();
}

TEST_F(SessionMonkeyTest, AVisitCountedWithADialogOpenIsNoLeak)
{
    SessionMonkey monkey(session, kSoakSeed);
    for (int i = 0; i < 3; ++i) {
        visit(monkey, "Help", "HelpLayer");
        visit(monkey, "Dictionary", "DictionaryLayer");
    }
    // A screen that greets the player with a message: the dialog is counted with the screen.
    ASSERT_TRUE(Common::getInstance()->changeScene("Help", 0, kTransitionNone));
    ASSERT_TRUE(session.waitForScreen("HelpLayer"));
    ASSERT_NE(Common::getInstance()->showDialog(session.runningScreen(), "hello", true, nullptr), nullptr);
    monkey.noteScreen();

    const std::vector<SessionMonkey::Visit>& help = monkey.visits().at("HelpLayer");
    ASSERT_EQ(help.size(), 4u);
    EXPECT_GT(help.back().liveObjects, help.front().liveObjects + SessionMonkey::kGrowthAllowance)
        << "a dialog is a scene file of its own";
    EXPECT_TRUE(monkey.growth().empty()) << monkey.growth().front();
}

TEST_F(SessionMonkeyTest, AScreenKeptAliveAfterEachVisitIsCaught)
{
    SessionMonkey monkey(session, kSoakSeed);
    std::vector<RetainRef<GxNode>> kept;
    for (int i = 0; i < 3; ++i) {
        visit(monkey, "Help", "HelpLayer");
        // One reference too many: the screen and all it holds outlive the visit.
        kept.emplace_back(session.runningScreen());
        visit(monkey, "Dictionary", "DictionaryLayer");
    }
    const std::vector<std::string> growth = monkey.growth();
    bool helpGrew = false;
    for (const std::string& line : growth) {
        helpGrew = helpGrew || line.rfind("HelpLayer: ", 0) == 0;
    }
    EXPECT_TRUE(helpGrew) << growth.size() << " screens grew";
}

}  // namespace
}  // namespace gx::test
