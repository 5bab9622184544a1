// The game's application shell: the colour format the master data asks for, pause and resume told
// to the game once each, the memory warning, and a whole headless run in the shell's order of
// launch steps, ended through pause and the flush, with the exit code of a quit during or after a
// save problem that passes.
#include "native/shell/AppController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/director/GxScheduler.h"
#include "engine/platform/app/GxApplication.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/textures/GxTexture2D.h"
#include "game/core/services/Common.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/game/screens/common/HeldSave.h"

namespace native::test {
namespace {

using gx::test::ScopedSetting;
using gx::test::TemporaryDirectory;

std::vector<std::string> requests()
{
    std::vector<std::string> described;
    for (const NativeRequest& request : NativeAccessObjC::getInstance()->requestLog().requests()) {
        described.push_back(describe(request));
    }
    return described;
}

// The requests of the list, in the order they were made, leaving out every other one.
std::vector<std::string> requestsAmong(const std::vector<std::string>& wanted)
{
    std::vector<std::string> found;
    for (const std::string& request : requests()) {
        if (std::find(wanted.begin(), wanted.end(), request) != wanted.end()) {
            found.push_back(request);
        }
    }
    return found;
}

// An application that records the lifecycle calls it gets.
class LifecycleRecorder : public gx::GxApplication {
public:
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// A game screen that records when it is asked to release its caches.
class CacheProbe : public GxBaseLayer {
public:
    static CacheProbe* create()
    {
        auto* probe = new CacheProbe();
        return gx::gxFinishCreate(probe, probe->init());
    }
    void releaseCaches() override { ++releases; }
    int releases = 0;
};

// The shell's requests reach the stub services, whatever an earlier test of the process installed.
class AppControllerTest : public ::testing::Test {
protected:
    void SetUp() override { gx::test::installStubServices(); }
};

TEST_F(AppControllerTest, SixteenBitColourOnlyWhenParsedMasterDataAsksForIt)
{
    const struct {
        const char* document;
        gx::GxColorFormat color;
        gx::GxTexturePixelFormat texture;
    } cases[] = {
        {R"({"config": {}})", gx::kColorFormatRGBA8, gx::kGxTexturePixelFormatRGBA8888},
        {R"({"config": {"USE_16BIT_TEXTURE": 0}})", gx::kColorFormatRGBA8, gx::kGxTexturePixelFormatRGBA8888},
        {R"({"config": {"USE_16BIT_TEXTURE": 1}})", gx::kColorFormatRGB565, gx::kGxTexturePixelFormatRGBA4444},
        {R"({"config": {"USE_16BIT_TEXTURE": 0.5}})", gx::kColorFormatRGB565, gx::kGxTexturePixelFormatRGBA4444},
        // The tree still holds the 1 of the document before; a document that did not parse is not read.
        {R"({"config": oops)", gx::kColorFormatRGBA8, gx::kGxTexturePixelFormatRGBA8888},
    };
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{gx::GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    Common* common = Common::getInstance();
    for (const auto& c : cases) {
        common->parseConfig(c.document);
        const SurfaceFormat format = chooseSurfaceFormat(*common);
        EXPECT_EQ(format.color, c.color) << c.document;
        EXPECT_EQ(format.texture, c.texture) << c.document;
    }
}

TEST_F(AppControllerTest, PauseAndResumeAreToldToTheGameOnceEach)
{
    LifecycleRecorder application;
    AppController shell(PlayOptions{});
    shell.resume();
    EXPECT_TRUE(application.calls.empty()) << "a resume without a pause";
    shell.pause();
    shell.pause();
    EXPECT_EQ(application.calls, std::vector<std::string>{"background"});
    EXPECT_TRUE(shell.isBackground());
    NativeAccessObjC::getInstance()->requestLog().clear();
    shell.resume();
    shell.resume();
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(shell.isBackground());
    EXPECT_EQ(requestsAmong({"ads preloadInterstitial()", "web notifyDailyRecommendation()"}),
              (std::vector<std::string>{"ads preloadInterstitial()", "web notifyDailyRecommendation()"}))
        << "coming back makes the application active again";
}

TEST_F(AppControllerTest, TheAdsHearOfTheBackgroundAndTheForegroundAfterTheGame)
{
    LifecycleRecorder application;
    AppController shell(PlayOptions{});
    NativeAccessObjC::getInstance()->requestLog().clear();
    shell.applicationDidEnterBackground();
    EXPECT_EQ(application.calls, std::vector<std::string>{"background"});
    shell.applicationWillEnterForeground();
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(requestsAmong({"ads applicationDidEnterBackground()", "ads applicationWillEnterForeground()"}),
        (std::vector<std::string>{"ads applicationDidEnterBackground()", "ads applicationWillEnterForeground()"}));
}

using AppControllerDirectorTest = gx::test::DirectorGLTest;

TEST_F(AppControllerDirectorTest, AMemoryWarningReleasesTheCachesOfARunningGameScreenOnly)
{
    m_director->setGLView(&m_view);
    AppController shell(PlayOptions{});
    shell.didReceiveMemoryWarning();

    CacheProbe* hidden = CacheProbe::create();
    gx::GxScene* second = gx::GxScene::create();
    second->addChild(gx::GxLayer::create());
    second->addChild(hidden);
    m_director->runWithScene(second);
    m_director->mainLoop();
    shell.didReceiveMemoryWarning();
    EXPECT_EQ(hidden->releases, 0) << "the first child is not a game screen";

    CacheProbe* screen = CacheProbe::create();
    gx::GxScene* first = gx::GxScene::create();
    first->addChild(screen);
    m_director->replaceScene(first);
    m_director->mainLoop();
    shell.didReceiveMemoryWarning();
    EXPECT_EQ(screen->releases, 1);
}

class AppControllerRunTest : public ::testing::Test {
protected:
    // The game state starts afresh in this test's documents directory, and the file utilities are
    // made again by the run, over the resource root the test sets.
    void SetUp() override
    {
        gx::test::freshGameState();
        gx::GxFileUtils::destroyInstance();
    }
    void TearDown() override { gx::GxFileUtils::destroyInstance(); }

    TemporaryDirectory documents;
    ScopedSetting dataDirectory{gx::GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    ScopedSetting audio{"SDL_AUDIODRIVER", std::string("dummy")};
};

TEST_F(AppControllerRunTest, AHeadlessRunTakesTheLaunchStepsInOrderAndEndsThroughPauseAndTheFlush)
{
    PlayOptions options;
    options.headless = true;
    options.frames = 3;
    options.mode = *gx::findScreenMode(640, 1136);
    AppController shell(options);
    EXPECT_EQ(shell.run(), kExitSuccess);
    const std::vector<std::string> steps = {"ads initBanner()", "analytics start()", "ads initFullAd()",
        "ads sendInstallReport()", "ads preloadInterstitial()", "web notifyDailyRecommendation()",
        "analytics sendScreenView(Top)"};
    EXPECT_EQ(requestsAmong(steps), steps);
    EXPECT_TRUE(shell.isBackground()) << "the end of the run went through pause";
    EXPECT_EQ(gx::GxTexture2D::getDefaultAlphaPixelFormat(), gx::kGxTexturePixelFormatRGBA8888);
    SqlStatement saved("select count(*) from fullad where times = 1");
    ASSERT_TRUE(saved.step());
    EXPECT_EQ(saved.getIntAt(0), 1) << "the title's count of its ad placement is in the file";
}

// Does its step on one frame of the run the shell drives, counted from the first.
class FrameStep : public gx::GxObject {
public:
    FrameStep(int frame, std::function<void()> step)
        : m_frame(frame)
        , m_step(std::move(step))
    {
        gx::GxDirector::getInstance()->getScheduler()->scheduleFrameUpdate(this, 0, false);
    }
    ~FrameStep() override { gx::GxDirector::getInstance()->getScheduler()->unscheduleFrameUpdate(this); }
    void update(float /*dt*/) override
    {
        if (++m_seen == m_frame) {
            m_step();
        }
    }

private:
    int m_frame;
    int m_seen = 0;
    std::function<void()> m_step;
};

// A save problem that passes (another program holding the save, a full disk) met during play: the
// exit code says the game could not save only when the quit could not get the save out. One that
// has passed before the window closes, with nothing left for the quit to write, ends with 0; one
// that still holds ends with 4. So too for a window closed while the game is in the background,
// whose trip there met the problem: the quit writes again what the trip could not.
TEST_F(AppControllerRunTest, AQuitAfterASaveProblemPassedEndsWithSuccessAndDuringItWithNotSaved)
{
    enum class Problem { kHeld, kFull };
    const struct {
        const char* name;
        Problem problem;
        // The frame the problem ends on; 0 for never in the run.
        int endsOn;
        // The game goes to the background as the problem begins, and is there at the quit (its
        // frames then move nothing: a problem that ends there ends in the same step).
        bool background;
        int exitCode;
        // Held from before the game starts (its start could not read the save), not from a frame.
        bool fromTheStart = false;
    } cases[] = {
        {"held, let go before the quit", Problem::kHeld, 6, false, 0},
        {"a full disk, space freed before the quit", Problem::kFull, 6, false, 0},
        {"held through the quit", Problem::kHeld, 0, false, 4},
        {"held at a trip to the background, let go there", Problem::kHeld, 3, true, 0},
        {"held through a trip to the background and the quit", Problem::kHeld, 0, true, 4},
        {"held from the start, let go before the quit", Problem::kHeld, 6, false, 0, true},
        {"held from the start through the quit", Problem::kHeld, 0, false, 4, true},
        {"held from the start, let go in the background", Problem::kHeld, 3, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A save of the case's own: a run that ended with the save never opened leaves nothing to
        // the next.
        const gx::test::CaseSave save;
        gx::GxFileUtils::destroyInstance();
        gx::test::freshGameState();
        gx::GxFileUtils::destroyInstance();
        std::shared_ptr<gx::test::OtherProgramsLock> held;
        std::shared_ptr<gx::test::ScopedFileSizeLimit> full;
        PlayOptions options;
        options.headless = true;
        options.frames = 10;
        options.mode = *gx::findScreenMode(640, 1136);
        if (c.fromTheStart) {
            // A save of an earlier run, which another program holds as this run opens it.
            ASSERT_TRUE(createGameTables());
            ASSERT_TRUE(writeFirstLaunchRows(picojson::value()));
            held = std::make_shared<gx::test::OtherProgramsLock>(save.path());
            ASSERT_TRUE(held->held());
            gx::test::openAsNextRun();
            ASSERT_TRUE(Common::getInstance()->database.startIsHeld());
        }
        AppController controller(options);
        // A write of play meets the problem, and the player is told.
        const FrameStep begins(3, [&] {
            if (c.fromTheStart) {
                // Held already.
            } else if (c.problem == Problem::kHeld) {
                held = std::make_shared<gx::test::HeldSave>();
            } else {
                full = std::make_shared<gx::test::ScopedFileSizeLimit>(4096);
            }
            EXPECT_FALSE(SqlStatement("update common set gold = gold + 1").execute());
            EXPECT_FALSE(Common::getInstance()->database.canSave());
            if (c.background) {
                controller.applicationDidEnterBackground();
                if (c.endsOn == 3) {
                    held.reset();
                }
            }
        });
        const FrameStep ends(c.endsOn, [&] {
            held.reset();
            full.reset();
        });
        testing::internal::CaptureStdout();
        const int exitCode = controller.run();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(exitCode, c.exitCode) << output;
        held.reset();
        full.reset();
        // Read from the file: a run that ends with the save still unopened reads nothing after it.
        EXPECT_EQ(gx::test::queryFileInt(save.path(), "select gold from common"), 0)
            << "the refused write was never kept";
    }
}

TEST_F(AppControllerRunTest, MasterDataThatDoesNotParseEndsTheRunWithItsOwnCode)
{
    TemporaryDirectory resources;
    ScopedSetting resourceRoot{gx::GxFileUtilsIOS::kResourceRootSetting, resources.path()};
    resources.write("config.json", "{\"config\": [1,\n  2,, 3]}");
    resources.write("config.eng.json", "{\"config\": [1,\n  2,, 3]}");
    PlayOptions options;
    options.headless = true;
    options.frames = 3;
    AppController shell(options);
    EXPECT_EQ(shell.run(), kExitMasterData);
    const std::vector<std::string> made = requests();
    const auto alert = std::find_if(made.begin(), made.end(), [](const std::string& request) {
        return request.rfind("device showAlert(syntax error at line 2 near: ", 0) == 0;
    });
    EXPECT_NE(alert, made.end()) << "the error is shown";
    EXPECT_FALSE(shell.isBackground()) << "no game ran, so none went to the background";
}

}  // namespace
}  // namespace native::test
