// The monkey soak, bounded: random taps, swipes and flicks over every screen of the real game for
// a minute of game time, with the game sent to the background and back now and then. Nothing may
// crash (the sanitizer build runs it too), every screen the monkey reached must come back to the
// objects it had on its first visits, and the game's database must stay whole. `gx_session
// --monkey --minutes N` runs the same for as long as wanted.
#include "tools/session/SessionMonkey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/core/Common.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tools/session/GameSession.h"

namespace gx::test {
namespace {

constexpr int kSoakFrames = 60 * GameSession::kFramesPerSecond;
constexpr uint32_t kSoakSeed = 20261214u;

TEST(SessionMonkeyTest, AMinuteOfRandomPlayOverEveryScreenLeaksNothingAndKeepsTheDatabaseWhole)
{
    TemporaryDirectory data;
    // The game's own draws as every run of the soak has them.
    Common::seedRandom(kSoakSeed);
    GameSession session;
    GameSession::Options options;
    options.resources = GX_TEST_BUILT_ASSETS_DIR;
    options.data = data.path();
    ASSERT_TRUE(session.launch(options));
    SessionMonkey monkey(session, kSoakSeed);
    monkey.play(kSoakFrames);

    EXPECT_GE(monkey.visits().size(), 3u) << "the monkey wandered over the title, the garden and more";
    EXPECT_TRUE(monkey.growth().empty()) << monkey.growth().front();
    EXPECT_EQ(GameSession::queryNumber("select count(*) from common"), 1);
    EXPECT_GE(GameSession::queryNumber("select gold from common"), 0);
    EXPECT_TRUE(GameSession::isDatabaseWhole());
}

}  // namespace
}  // namespace gx::test
