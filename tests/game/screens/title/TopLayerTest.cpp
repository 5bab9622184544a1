// The title screen as the game's "Top" scene file makes it, driven through the GL view under the
// fixed clock: a touch outside its buttons opens the garden once, the help button opens the help,
// the sound button mutes and restores the music player, and in debug mode it steps through the
// animations of the debug table.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/extensions/animation/FAPlayer.h"
#include "engine/render/drawing/GxDrawNode.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/services/gameStatements.h"
#include "tests/engine/extensions/FATestSupport.h"
#include "tests/game/core/ui/ScreenTestSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

// The two markers differ so that markerOf tells which of the plain screens a touch led to.
constexpr int kGardenMarker = 200;
constexpr int kHelpMarker = 201;

class TopLayerTest : public ScreenTest {
protected:
    // The values are positions among the menu's children, which button passes to at(), so they
    // must follow the order of the items in the scene file.
    enum Button : uint32_t { kReview = 0, kSound = 1, kMoreGames = 2, kHelp = 3 };

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Both screens the title can lead to are written before any test runs it, so a change of
        // scene finds its file.
        writeScene("Main", plainScreenJson(false, kGardenMarker));
        writeScene("Help", plainScreenJson(false, kHelpMarker));
        // currentMenu is static and outlives a test; without this a test that ended on the help
        // would hand kHelp to the next one.
        MenuLayer::currentMenu = MenuLayer::kMain;
    }
    TopLayer* showTitle()
    {
        runFirstScene("Top");
        return runningScreen<TopLayer>();
    }
    // The title's button of the scene file's menu.
    GxMenuItem* button(Button which)
    {
        // Takes the first GxMenu among the title's direct children. The result is null when there
        // is none, so a caller that uses the item itself checks it first.
        for (GxObject* child : *runningScreen<TopLayer>()->getChildren()) {
            if (auto* menu = dynamic_cast<GxMenu*>(child)) {
                return static_cast<GxMenuItem*>(menu->getChildren()->at(which));
            }
        }
        return nullptr;
    }
    // Counts direct children only, not grandchildren. The dynamic_cast also counts classes derived
    // from Node.
    template <class Node>
    static int childrenOf(GxNode* parent)
    {
        int count = 0;
        for (GxObject* child : *parent->getChildren()) {
            count += dynamic_cast<Node*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
    // An animation file of the debug table, drawn from a small picture.
    void writeDebugAnimation(const std::string& name) const
    {
        const Bytes faba = fabaBytes(numberedFrames(2, 30));
        root.write(name, std::string(faba.begin(), faba.end()));
        // The picture has one fixed name, so a second call writes the same bytes over it and the
        // animations share it.
        const Bytes png = solidGreyPng(8, 8, 90);
        root.write("red.png", std::string(png.begin(), png.end()));
    }
};

TEST_F(TopLayerTest, EnteringReportsTheScreenShowsTheAdElementsAndCountsTheTitlesAd)
{
    TopLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    // The whole list is compared, so a request too many, one missing or a changed order fails the
    // test.
    EXPECT_EQ(requests(), (std::vector<std::string>{"analytics sendScreenView(Top)", "web showWebApp(1)",
                              "ads initIconAd()", "ads initWallAdButton()", "ads showTextAd()", "ads showFullAd(0)"}));
    EXPECT_EQ(queryInt("select times from fullad where key = 0"), 1);
}

TEST_F(TopLayerTest, ATouchOutsideTheButtonsOpensTheGardenWithItsTagOnce)
{
    TopLayer* title = showTitle();
    // Drops what entering the title asked for, leaving the log to the touches alone.
    platform().requestLog().clear();
    tapPoint(GxPoint(160.0f, 300.0f));
    EXPECT_TRUE(title->isSceneChanging());
    EXPECT_EQ(requests(), std::vector<std::string>{"web showWebApp(0)"});
    // This touch falls after the change has begun but before the transition runs, and the one
    // below falls during the transition. Neither may add a request or start a second change.
    tapPoint(GxPoint(40.0f, 200.0f));
    nextFrame();
    EXPECT_TRUE(isTransitionRunning());
    tapPoint(GxPoint(40.0f, 200.0f));
    runSeconds(0.2);
    // The running screen is read only after the transition has ended, when it must be the garden.
    ASSERT_FALSE(isTransitionRunning());
    EXPECT_EQ(markerOf(runningScreen<GxLayer>()), kGardenMarker);
    EXPECT_EQ(runningScreen<GxLayer>()->getTag(), TopLayer::kGardenTag);
    EXPECT_EQ(requests(), std::vector<std::string>{"web showWebApp(0)"}) << "one change only";
}

TEST_F(TopLayerTest, HelpAndABackgroundTouchTogetherStartOnlyTheFirstChange)
{
    // The menu value shows whether the losing click left a trace: with the garden first,
    // currentMenu must still be kMain although the help button was clicked too.
    const struct {
        bool helpFirst;
        int marker;
        int currentMenu;
    } cases[] = {{true, kHelpMarker, MenuLayer::kHelp}, {false, kGardenMarker, MenuLayer::kMain}};
    // A press and release with no frame after it, in surface pixels.
    const auto click = [this](GxPoint at) {
        // Surface rows count down from the top while points count up from the bottom, so y is
        // turned over: a point at y 300 lies 300 pixels above the surface's lower edge.
        const float y = static_cast<float>(kTestSurfaceHeight) - at.y;
        report(Report::kBegin, 1, at.x, y);
        report(Report::kEnd, 1, at.x, y);
    };
    for (const auto& c : cases) {
        // The case before ended on another screen, so the title is run anew, and the menu reset
        // below because the help case leaves kHelp behind.
        showTitle();
        MenuLayer::currentMenu = MenuLayer::kMain;
        GxMenuItem* help = button(kHelp);
        ASSERT_NE(help, nullptr);
        const GxPoint helpPoint =
            help->localToWorld(GxPoint(help->getContentSize().width / 2.0f, help->getContentSize().height / 2.0f));
        const GxPoint background(160.0f, 300.0f);
        // Both clicks come before the next frame.
        click(c.helpFirst ? helpPoint : background);
        click(c.helpFirst ? background : helpPoint);
        runSeconds(0.25);
        EXPECT_EQ(markerOf(runningScreen<GxLayer>()), c.marker) << c.helpFirst;
        EXPECT_EQ(MenuLayer::currentMenu, c.currentMenu) << c.helpFirst;
    }
}

TEST_F(TopLayerTest, TheSoundButtonMutesAnAudiblePlayerAndRestoresASilentOne)
{
    // The save holds the level in hundredths of the player's volume. Muting at 0.4 stores 40 and
    // silences the player; a silent player with 40 stored returns to 0.4. A stored 0 would restore
    // silence, so there the player returns at 1.0 and 100 is stored.
    const struct {
        double playerVolume;
        int stored;
        int storedAfter;
        float playerAfter;
    } cases[] = {
        {0.4, 100, 40, 0.0f},
        {0.0, 40, 40, 0.4f},
        {0.0, 0, 100, 1.0f},
        {0.5, 50, 50, 0.0f},
    };
    showTitle();
    for (const auto& c : cases) {
        // Player and save are both set for each case, so the cases may share one title and do not
        // depend on their order.
        platform().device().setMusicVolume(static_cast<float>(c.playerVolume));
        const std::string stored = "update common set volume = " + std::to_string(c.stored);
        ASSERT_TRUE(run(stored.c_str()));
        tapNode(button(kSound));
        EXPECT_EQ(queryInt(sql::kSelectVolume), c.storedAfter) << c.playerVolume << " " << c.stored;
        EXPECT_FLOAT_EQ(platform().device().getMusicVolume(), c.playerAfter) << c.playerVolume << " " << c.stored;
    }
    // Had a tap passed through the button to the background, it would have begun the change to the
    // garden.
    EXPECT_FALSE(runningScreen<TopLayer>()->isSceneChanging()) << "the buttons take their touches";
}

// While it lives, the game's connection may not read the remembered music level (its statement
// is refused), though it may write it: a read that fails while the save can be written.
class ScopedUnreadableVolume {
public:
    // A connection has one authorizer, which SQLite asks while it compiles a statement. Two of
    // these objects must not overlap, as the first to go would lift the refusal for both.
    ScopedUnreadableVolume() { sqlite3_set_authorizer(connection(), &refuseVolume, nullptr); }
    ~ScopedUnreadableVolume() { sqlite3_set_authorizer(connection(), nullptr, nullptr); }
    // A copy's destructor would lift the refusal while the original still lives.
    ScopedUnreadableVolume(const ScopedUnreadableVolume&) = delete;
    ScopedUnreadableVolume& operator=(const ScopedUnreadableVolume&) = delete;

private:
    static sqlite3* connection() { return Common::getInstance()->database.connection(); }
    static int refuseVolume(void* /*context*/, int action, const char* table, const char* column,
        const char* /*database*/, const char* /*trigger*/)
    {
        // SQLite names a table and column for a read, but other actions may pass null, which
        // std::string cannot take, so both are checked first. Setting the column is reported as
        // SQLITE_UPDATE and passes.
        const bool volumeRead = action == SQLITE_READ && table != nullptr && column != nullptr
                                && std::string(table) == "common" && std::string(column) == "volume";
        // SQLITE_DENY makes the statement fail. SQLITE_IGNORE would let it run with NULL in place
        // of the column, which reads as 0, the very value an unreadable level must not be taken
        // for.
        return volumeRead ? SQLITE_DENY : SQLITE_OK;
    }
};

// A remembered level that cannot be read (its statement refused, or the save held by another
// program) is not one of 0: a silent player comes back in full and nothing is written over the
// level the save remembers. An audible one is muted, its level written only when the save can be
// written then.
TEST_F(TopLayerTest, TheSoundButtonNeverWritesOverALevelItCouldNotRead)
{
    enum class Unread { kNo, kRefused, kHeld };
    // The two audible cases part the failures. Muting at 0.5 would store 50: with the save held
    // that write fails and 40 stays, with just the read refused it goes through.
    const struct {
        const char* name;
        double playerVolume;
        Unread unread;
        int storedAfter;
        float playerAfter;
    } cases[] = {
        {"silent, the level's read refused", 0.0, Unread::kRefused, 40, 1.0f},
        {"silent, the save held", 0.0, Unread::kHeld, 40, 1.0f},
        {"audible, the save held", 0.5, Unread::kHeld, 40, 0.0f},
        {"audible, the level's read refused", 0.5, Unread::kRefused, 50, 0.0f},
        {"silent, the level read", 0.0, Unread::kNo, 40, 0.4f},
    };
    showTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 40 is neither the 100 of a full restore nor the 50 of the audible cases, so a level
        // written over it shows.
        ASSERT_TRUE(run("update common set volume = 40"));
        platform().device().setMusicVolume(static_cast<float>(c.playerVolume));
        // The output of the tap is kept and printed only with a failed expectation.
        testing::internal::CaptureStdout();
        {
            // At most one of the two is filled. Both end with this block, so the level can be read
            // again when the stored value is checked below.
            std::optional<ScopedUnreadableVolume> refused;
            std::optional<HeldSave> other;
            if (c.unread == Unread::kRefused) {
                refused.emplace();
            } else if (c.unread == Unread::kHeld) {
                other.emplace();
                // Without the lock the case would pass through the ordinary path and prove nothing
                // about a held save.
                ASSERT_TRUE(other->held());
            }
            tapNode(button(kSound));
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(platform().device().getMusicVolume(), c.playerAfter) << output;
        EXPECT_EQ(queryInt(sql::kSelectVolume), c.storedAfter) << output;
    }
}

TEST_F(TopLayerTest, TheReviewAndMoreGamesButtonsAskThePlatformEachTime)
{
    useSettings(R"("APP_ID": "123456")");
    showTitle();
    platform().requestLog().clear();
    tapNode(button(kReview));
    // The repeated tap must ask again, unlike a second touch on the background, which is ignored
    // once a change has begun.
    tapNode(button(kReview));
    tapNode(button(kMoreGames));
    EXPECT_EQ(requests(), (std::vector<std::string>{"web showWebApp(0)", "review openReviewPage(123456)",
                              "web showWebApp(0)", "review openReviewPage(123456)", "web showWebOssm()"}));
}

TEST_F(TopLayerTest, DebugModeShowsOneAnimationOfTheTableAtEachSoundTap)
{
    useSettings(R"("USE_DEBUG_MODE": 1)");
    // Just two files of the table exist, its first and its last; every name between them stands
    // for a file that cannot be read.
    writeDebugAnimation("effect_birth.faba");
    writeDebugAnimation("mirt35_birth.faba");
    TopLayer* title = showTitle();
    const int childrenBefore = static_cast<int>(title->getChildrenCount());
    // Tap n shows entry n - 1, so 63 taps end on entry 62, mirt34_birth.faba. The first tap did
    // show an animation, so the null player below also proves that an unreadable file takes the
    // previous one away.
    for (int tap = 1; tap <= 63; ++tap) {
        title->tappedSound(nullptr);
    }
    // Looked up once and read again after later taps, which holds because the title changes this
    // label's text and keeps the node.
    auto* name = dynamic_cast<GxLabelTTF*>(title->getChildByTag(TopLayer::kDebugNameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getString(), "mirt34_birth.faba");
    EXPECT_EQ(title->getDebugPlayer(), nullptr) << "a file that cannot be read shows no animation";

    // The next tap shows entry 63, the last, and the index wraps to 0; the one after shows entry 0
    // again and leaves the index at 1.
    const struct {
        const char* shown;
        int nextIndex;
    } taps[] = {{"mirt35_birth.faba", 0}, {"effect_birth.faba", 1}};
    for (const auto& c : taps) {
        title->tappedSound(nullptr);
        EXPECT_STREQ(name->getString(), c.shown);
        EXPECT_EQ(title->getDebugIndex(), c.nextIndex);
        ASSERT_NE(title->getDebugPlayer(), nullptr) << c.shown;
        EXPECT_EQ(title->getDebugPlayer()->getParent(), title);
        EXPECT_TRUE(title->getDebugPlayer()->getPosition().equals(GxPoint(160.0f, 160.0f)));
        EXPECT_EQ(title->getDebugPlayer()->loopLimit(), 1);
        EXPECT_EQ(childrenOf<extension::FAPlayer>(title), 1) << "each animation replaces the last";
    }
    EXPECT_EQ(childrenOf<GxDrawNode>(title), 2) << "the guide lines are drawn once";
    // The four are the name label, the current player and the two guide line nodes, however many
    // taps were made.
    EXPECT_EQ(static_cast<int>(title->getChildrenCount()), childrenBefore + 4);
}

TEST_F(TopLayerTest, WithoutDebugModeTheSoundTapShowsNothingMore)
{
    TopLayer* title = showTitle();
    const uint32_t childrenBefore = title->getChildrenCount();
    title->tappedSound(nullptr);
    title->tappedSound(nullptr);
    EXPECT_EQ(title->getChildrenCount(), childrenBefore);
    EXPECT_EQ(title->getDebugPlayer(), nullptr);
    EXPECT_EQ(title->getDebugIndex(), 0);
}

TEST(TopLayerDebugTableTest, TheTableNamesTheEffectsTwoCreaturesMotionsAndTheBirthOfEveryOtherKind)
{
    // The cases sit at the edges of the table's runs: 0 to 6 come before the creatures, mirt01
    // takes 7 to 18 and mirt02 19 to 30, twelve entries each, and from 31 on each kind has one, so
    // mirt35 falls at 31 + 32 = 63.
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {0, "effect_birth.faba"},         {6, "parent_love3.faba"},      {7, "mirt01_birth.faba"},
        {11, "mirt01_idle_frontA.faba"}, {18, "mirt01_syulka_syulka.faba"}, {19, "mirt02_birth.faba"},
        {30, "mirt02_syulka_syulka.faba"}, {31, "mirt03_birth.faba"},   {63, "mirt35_birth.faba"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TopLayer::debugFileName(c.index), c.name) << c.index;
    }
}

}  // namespace
}  // namespace gx::test
