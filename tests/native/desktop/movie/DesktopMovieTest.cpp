// The gacha movie on the desktop, played for real: frames decoded off the main thread and drawn
// over the game, each callback once, and nothing left running after removal or a bad file.
#include "native/desktop/movie/DesktopMovie.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/audio/MixerAudioEngine.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "engine/render/layers/GxLayer.h"
#include "game/core/services/NativeAccess.h"
#include "native/desktop/movie/LibavLibrary.h"
#include "native/desktop/movie/MovieDecoder.h"
#include "native/desktop/movie/MovieView.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/native/desktop/DesktopTestSupport.h"
#include "tests/native/desktop/movie/TestMovieWriter.h"

namespace desktop::test {
namespace {

// The two colours differ by 180 in both red and blue, far more than the tolerance of isLike, so a
// pixel can never pass for both.
constexpr gx::gxColor3B kFirstColour = {220, 40, 40};
constexpr gx::gxColor3B kLaterColour = {40, 60, 220};

// Counts the calls of a movie callback and when they came.
struct Calls {
    int count = 0;
    // The other callback's count at the moment of the call.
    int otherCount = 0;
    // May stay null when the order of the two callbacks does not matter; otherCount is then 0.
    const Calls* other = nullptr;
    // Extra work for a test to do inside the callback itself, such as starting another movie.
    std::function<void()> then;
};

// Serves as both the begin and the finish callback; the context tells which counter is meant. That
// Calls object must therefore outlive the movie, or at least its removal.
void called(void* context)
{
    auto* calls = static_cast<Calls*>(context);
    ++calls->count;
    calls->otherCount = calls->other != nullptr ? calls->other->count : 0;
    // Runs last, so the counts are already up to date when the extra work starts or removes a
    // movie.
    if (calls->then) {
        calls->then();
    }
}

// A layer of the game under the movie, served at the menus' priority, that counts the touches
// it is given.
class TouchCounter : public gx::GxLayer {
public:
    static TouchCounter* create()
    {
        auto* layer = new TouchCounter();
        return gx::gxFinishCreate(layer, layer->init());
    }
    // Claims every touch it is offered, so a count of zero means that the touch never got this
    // far.
    bool touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/) override
    {
        ++began;
        return true;
    }
    void addToTouchDispatcher() override
    {
        gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kMenuPriority, true);
    }

    static constexpr int kMenuPriority = -128;
    int began = 0;
};

// Installs a real DesktopMovie behind the NativeAccess facade. Tests start movies through play,
// run frames until a counter in begun or finished moves, and then look at pixels, the view and the
// decoder threads.
class DesktopMovieTest : public DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        auto service = std::make_unique<DesktopMovie>(&NativeAccessObjC::getInstance()->requestLog());
        // The pointer is taken before ownership moves to NativeAccessObjC; it does not own the
        // service and is good only while that service stays installed.
        movie = service.get();
        NativeAccessObjC::getInstance()->installMovie(std::move(service));
        // Lets finished note how often begun had been called by then, which shows the order.
        // Assigning a new Calls to finished drops this link, so tests that read otherCount must
        // set it again.
        finished.other = &begun;
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave a movie playing, and its callbacks
        // point into this fixture. It is removed while the services of the base class are still
        // up.
        movie->remove();
        DesktopServiceTest::TearDown();
    }
    // A movie of red frames, then blue ones from the middle on.
    std::string makeMovie(const char* name, TestMovie spec = TestMovie())
    {
        const std::string path = resources.path() + name;
        // A test's own colours are kept. Otherwise the film changes at half its frames: with 40
        // frames, 0 to 19 are red and 20 to 39 blue.
        if (!spec.colourOf) {
            const int half = spec.frames / 2;
            spec.colourOf = [half](int frame) { return frame < half ? kFirstColour : kLaterColour; };
        }
        EXPECT_TRUE(writeTestMovie(path, spec));
        return path;
    }
    void play(const std::string& name)
    {
        NativeAccess::getInstance()->playMovie(name, called, &begun, called, &finished);
    }
    static bool isLike(const Rgba& pixel, const gx::gxColor3B& colour)
    {
        // Video coding is lossy and converts the colours, so exact values cannot be expected; each
        // channel may be off by up to 39.
        const int tolerance = 40;
        return std::abs(pixel[0] - colour.r) < tolerance && std::abs(pixel[1] - colour.g) < tolerance &&
               std::abs(pixel[2] - colour.b) < tolerance;
    }

    DesktopMovie* movie = nullptr;
    Calls begun;
    Calls finished;
};

TEST_F(DesktopMovieTest, TheMoviePlaysItsFramesOverTheGameAndCallsEachCallbackOnce)
{
    makeMovie("gacha.mp4");
    play("gacha.mp4");
    ASSERT_NE(movie->view(), nullptr);
    EXPECT_EQ(MovieDecoder::runningThreads(), 1) << "the file is decoded on a thread of its own";
    // Waiting for either callback lets a movie that fails show up at once as a missing begin,
    // instead of running into the time limit.
    ASSERT_TRUE(frameUntil([&] { return begun.count > 0 || finished.count > 0; }));
    ASSERT_EQ(begun.count, 1);
    EXPECT_EQ(finished.count, 0);

    // Aspect fit in the window above the 50-point strip: 160x120 doubled, centred in (0, 50, 320, 430).
    const gx::GxRect picture = movie->view()->frameRect();
    // The free area is centred at y = 50 + 430 / 2 = 265, and half of the 240-point picture lies
    // on each side, so it reaches from 145 to 385. The pixel read at y 265 is therefore its
    // middle, and the one at 420 lies in the black above it.
    EXPECT_FLOAT_EQ(picture.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(picture.origin.y, 145.0f);
    EXPECT_FLOAT_EQ(picture.size.width, 320.0f);
    EXPECT_FLOAT_EQ(picture.size.height, 240.0f);
    frame();
    EXPECT_TRUE(isLike(pixelAt(160, 265), kFirstColour)) << "the first frame is drawn";
    const Rgba above = pixelAt(160, 420);
    EXPECT_TRUE(above[0] < 20 && above[1] < 20 && above[2] < 20) << "black around the fitted picture";
    EXPECT_EQ(pixelAt(160, 25), (Rgba{kGameColour.r, kGameColour.g, kGameColour.b, 255})) << "the strip stays free";

    bool laterFrameDrawn = false;
    ASSERT_TRUE(frameUntil([&] {
        // Remembers a match once it has been seen, because the blue frames are gone by the time
        // the wait ends. Only frames drawn before the finish count.
        laterFrameDrawn = laterFrameDrawn || (finished.count == 0 && isLike(pixelAt(160, 265), kLaterColour));
        return finished.count > 0;
    }));
    EXPECT_TRUE(laterFrameDrawn) << "a frame in the middle differs from the first";
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(finished.otherCount, 1) << "finished after it began";
    EXPECT_EQ(movie->view(), nullptr) << "the player is removed after the finish";
    EXPECT_EQ(MovieDecoder::runningThreads(), 0);
    // Gives a late or repeated callback the chance to arrive before the counts are checked again.
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(MovieView::liveViews(), 0) << "no texture is left";
    EXPECT_EQ(pixelAt(160, 265), (Rgba{kGameColour.r, kGameColour.g, kGameColour.b, 255}));
    // Removing after the finish, or with nothing loaded, is harmless.
    NativeAccess::getInstance()->playerRemove();
    NativeAccess::getInstance()->playerRemove();
}

TEST_F(DesktopMovieTest, NothingOfTheGameTakesATouchFromThePlayUntilTheMovieHasEnded)
{
    TouchCounter* game = TouchCounter::create();
    game->setTouchEnabled(true);
    gx::GxDirector::getInstance()->getRunningScene()->addChild(game);
    // On the picture, in the strip the picture leaves free, in a corner of the window.
    const gx::GxPoint places[] = {{160.0f, 265.0f}, {160.0f, 25.0f}, {5.0f, 475.0f}};
    const auto tapEverywhere = [&] {
        for (const gx::GxPoint& place : places) {
            tapAt(place);
        }
    };
    makeMovie("gacha.mp4");
    play("gacha.mp4");
    tapEverywhere();
    // The movie has not begun yet, as no frame has run since play; the touches must be held back
    // from the request on, not from the first picture.
    EXPECT_EQ(game->began, 0) << "from the moment the movie is asked for";
    ASSERT_TRUE(frameUntil([&] { return begun.count > 0; }));
    tapEverywhere();
    EXPECT_EQ(game->began, 0) << "while it plays";
    ASSERT_TRUE(frameUntil([&] { return finished.count > 0; }));
    tapEverywhere();
    // One touch for each of the three places. The counter was still 0 before, so none of the
    // earlier taps was kept and delivered late.
    EXPECT_EQ(game->began, 3) << "the game's again once the movie has ended";
}

// A bad file must still call finished, since the game waits for it, but must never call begun.
// Each name fails in its own way: noise, a cut-off file, no bytes, plain text, no file and a
// folder.
TEST_F(DesktopMovieTest, AMovieThatCannotBePlayedEndsTheWaitWithoutBeginning)
{
    const std::string good = readFile(makeMovie("good.mp4"));
    // Makes sure that a real movie was written, so that half of it is a truncated movie and not
    // just a few stray bytes.
    ASSERT_GT(good.size(), 1000u);
    resources.write("noise.mp4", std::string(4096, '\x5a'));
    resources.write("half.mp4", good.substr(0, good.size() / 2));
    resources.write("empty.mp4", "");
    resources.write("text.mp4", "this is not a movie");
    resources.makeDirectory("folder.mp4");
    const char* names[] = {"noise.mp4", "half.mp4", "empty.mp4", "text.mp4", "missing.mp4", "folder.mp4"};
    for (const char* name : names) {
        // The loop shares one pair of counters, so they start from zero for each file, and
        // finished is linked to begun anew.
        begun = Calls();
        finished = Calls();
        finished.other = &begun;
        // Capturing starts before play, because a file may already be refused inside that call.
        testing::internal::CaptureStdout();
        play(name);
        const bool ended = frameUntil([&] { return finished.count > 0; });
        const std::string log = testing::internal::GetCapturedStdout();
        // Checked only after the capture has been taken back, so that a failure here does not
        // leave standard output redirected.
        ASSERT_TRUE(ended) << name << " keeps the game waiting";
        EXPECT_EQ(begun.count, 0) << name;
        EXPECT_EQ(finished.count, 1) << name;
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_NE(log.find("cannot be played"), std::string::npos) << log;
        EXPECT_EQ(movie->view(), nullptr) << name;
        EXPECT_EQ(MovieDecoder::runningThreads(), 0) << name;
    }
}

// Covers the two ways in which loading can fail: a library that cannot be opened, and one that
// opens but lacks a function. Both must end the wait just as a bad file does.
TEST_F(DesktopMovieTest, WithoutUsableLibavLibrariesAMovieIsRefusedWithOneLogLine)
{
    makeMovie("gacha.mp4");
    const libav::LibavLibrary::Files installed = libav::LibavLibrary::installedFiles();
    struct Case {
        const char* what;
        libav::LibavLibrary::Files files;
        const char* logged;
    };
    libav::LibavLibrary::Files codecMissing = installed;
    codecMissing.codec = "libgx-absent-codec.so.1";
    // A library that opens but lacks the functions: the format functions looked up in libavutil.
    libav::LibavLibrary::Files formatForeign = installed;
    // libavutil is installed and opens without trouble, so the failure comes only when
    // avformat_alloc_context is looked up in it.
    formatForeign.format = installed.util;
    const Case cases[] = {
        {"a library missing", codecMissing, "libgx-absent-codec.so.1"},
        {"a library of another make", formatForeign, "they have no avformat_alloc_context"},
    };
    for (const Case& testCase : cases) {
        // The loaded libraries belong to the process and not to this test, which is why the
        // installed set is loaded again after the loop.
        libav::LibavLibrary::loadAgainFrom(testCase.files);
        begun = Calls();
        finished = Calls();
        finished.other = &begun;
        testing::internal::CaptureStdout();
        play("gacha.mp4");
        const bool ended = frameUntil([&] { return finished.count > 0; });
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended) << testCase.what << " keeps the game waiting";
        EXPECT_EQ(begun.count, 0) << testCase.what;
        EXPECT_EQ(finished.count, 1) << testCase.what;
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_NE(log.find("cannot be played: it cannot be decoded: the libav libraries cannot be loaded"),
            std::string::npos) << log;
        // The cause has to be in the same single line: the name of the missing library, or the
        // function that was not found.
        EXPECT_NE(log.find(testCase.logged), std::string::npos) << log;
        EXPECT_EQ(MovieDecoder::runningThreads(), 0) << testCase.what;
    }

    // Once the libraries are there again, the same movie plays.
    libav::LibavLibrary::loadAgainFrom(installed);
    begun = Calls();
    finished = Calls();
    finished.other = &begun;
    play("gacha.mp4");
    ASSERT_TRUE(frameUntil([&] { return finished.count > 0; }));
    EXPECT_EQ(begun.count, 1);
}

TEST_F(DesktopMovieTest, AMovieDamagedInTheMiddleStillEnds)
{
    TestMovie spec;
    spec.frames = 40;
    std::string data = readFile(makeMovie("good.mp4", spec));
    // Overwrites a stretch of the coded pictures after the first ones.
    for (size_t i = data.size() / 3; i < data.size() * 2 / 3; i += 3) {
        // Flips bits in every third byte of the middle third. XOR with a value other than zero
        // always changes the byte, and the file keeps its length and its first and last thirds.
        data[i] = static_cast<char>(data[i] ^ 0xA5);
    }
    resources.write("damaged.mp4", data);
    testing::internal::CaptureStdout();
    play("damaged.mp4");
    const bool ended = frameUntil([&] { return finished.count > 0; });
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    // Whether a picture can be decoded before the damage is left open, so begun may be 0 or 1. The
    // finish is what must come, exactly once.
    EXPECT_LE(begun.count, 1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(MovieDecoder::runningThreads(), 0);
}

// Removes the movie in three states: before any frame has run, after one frame, and after the
// begin. In each of them the finish must never be reported, because the game itself ended the
// movie.
TEST_F(DesktopMovieTest, RemovingTheMovieAtAnyMomentLeavesNothingRunning)
{
    makeMovie("gacha.mp4");
    const struct {
        const char* moment;
        int framesBefore;
        bool afterBegin;
    } cases[] = {
        {"at once, while the file opens", 0, false},
        {"after a frame of waiting", 1, false},
        {"while it plays", 0, true},
    };
    for (const auto& c : cases) {
        begun = Calls();
        finished = Calls();
        play("gacha.mp4");
        for (int i = 0; i < c.framesBefore; ++i) {
            frame();
        }
        if (c.afterBegin) {
            ASSERT_TRUE(frameUntil([&] { return begun.count > 0; })) << c.moment;
        }
        // How soon the decoder is ready depends on the machine: a frame of waiting may already
        // have begun the movie. What counts is that nothing is called once it is removed.
        const int begunBeforeRemoval = begun.count;
        NativeAccess::getInstance()->playerRemove();
        // Checked without running a frame first, so playerRemove has to have ended the decoding
        // thread by the time it returns.
        EXPECT_EQ(MovieDecoder::runningThreads(), 0) << c.moment;
        EXPECT_EQ(movie->view(), nullptr) << c.moment;
        // These frames would deliver a callback still waiting in a queue; the views are counted
        // only afterwards.
        for (int i = 0; i < 20; ++i) {
            frame();
        }
        EXPECT_EQ(MovieView::liveViews(), 0) << c.moment;
        EXPECT_EQ(begun.count, begunBeforeRemoval) << c.moment;
        // Only the first case runs no frame before the removal, so only there is it certain that
        // begun was never called.
        if (c.framesBefore == 0 && !c.afterBegin) {
            EXPECT_EQ(begun.count, 0) << c.moment << ": callbacks come only with frames";
        }
        EXPECT_EQ(finished.count, 0) << c.moment;
    }
}

TEST_F(DesktopMovieTest, ANewMovieReplacesTheOldOneWhoseCallbacksAreNeverCalled)
{
    makeMovie("gacha.mp4");
    // The old movie gets counters of its own, so a late call for it cannot be mistaken for one of
    // the new movie.
    Calls oldBegun;
    Calls oldFinished;
    NativeAccess::getInstance()->playMovie("gacha.mp4", called, &oldBegun, called, &oldFinished);
    frame();
    // How soon the decoder is ready depends on the machine (and on what the process has already
    // loaded): the frame of waiting may already have begun the old movie. What counts is that
    // nothing of it is called once it is replaced.
    const int oldBegunBeforeReplacement = oldBegun.count;
    play("gacha.mp4");
    ASSERT_TRUE(frameUntil([&] { return finished.count > 0; }));
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(oldBegun.count, oldBegunBeforeReplacement);
    // Stays 0 although the new movie has played to its end, so the replaced one is neither
    // finished nor reported as such.
    EXPECT_EQ(oldFinished.count, 0);
    EXPECT_EQ(MovieDecoder::runningThreads(), 0);
}

// The callback runs while the first movie is still being ended, so the service must allow its
// player to be removed and replaced from inside that call without then clearing away the new one.
TEST_F(DesktopMovieTest, TheFinishedCallbackMayRemoveThePlayerAndStartTheNextMovie)
{
    makeMovie("gacha.mp4");
    Calls secondBegun;
    Calls secondFinished;
    // The work hangs on the first movie's finish only. The second movie has counters without any,
    // so the chain stops after two.
    finished.then = [&] {
        NativeAccess::getInstance()->playerRemove();
        NativeAccess::getInstance()->playMovie("gacha.mp4", called, &secondBegun, called, &secondFinished);
    };
    play("gacha.mp4");
    ASSERT_TRUE(frameUntil([&] { return secondFinished.count > 0; }));
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(secondBegun.count, 1);
    EXPECT_EQ(secondFinished.count, 1);
}

TEST_F(DesktopMovieTest, TheMoviesSoundPlaysThroughTheGamesAudio)
{
    // Must come before the audio engine is first asked for, since SDL picks its driver when the
    // device is opened. The dummy driver needs no sound hardware.
    ScopedSetting audioDriver("SDL_AUDIODRIVER", std::string("dummy"));
    ASSERT_TRUE(gxaudio::MixerAudioEngine::shared()->isOpen());
    TestMovie spec;
    spec.withSound = true;
    // Ten seconds of sound: still playing when a loaded machine gets to look.
    spec.frames = 100;
    makeMovie("gacha.mp4", spec);
    play("gacha.mp4");
    ASSERT_TRUE(frameUntil([&] { return begun.count > 0; }));
    const uint32_t sound = movie->view()->soundId();
    // An id of 0 means no sound, and the id is one above the mixer channel. The check has to come
    // first: with 0 the next line would ask for channel -1, which SDL_mixer takes as all channels.
    ASSERT_NE(sound, 0u);
    EXPECT_EQ(Mix_Playing(static_cast<int>(sound) - 1), 1);
    NativeAccess::getInstance()->playerRemove();
    EXPECT_EQ(Mix_Playing(static_cast<int>(sound) - 1), 0) << "removing the movie stops its sound";
    // Closes the engine while the dummy driver setting is still in force, so that later tests do
    // not inherit this device.
    gxaudio::SimpleAudioEngine::end();
}

TEST_F(DesktopMovieTest, TheGamesOwnMoviePlaysToItsEnd)
{
    // The movie the build makes, found as the game finds it.
    ScopedSetting builtResources(gx::GxFileUtilsIOS::kResourceRootSetting, std::string(GX_TEST_BUILT_ASSETS_DIR));
    // The file utilities made earlier still use the test's own root; dropping them makes the next
    // use read the new setting.
    gx::GxFileUtils::destroyInstance();
    play("gacha.mp4");
    ASSERT_TRUE(frameUntil([&] { return begun.count > 0 || finished.count > 0; }));
    ASSERT_EQ(begun.count, 1);
    const gx::GxRect picture = movie->view()->frameRect();
    // The window is 480 points high and the strip takes 50, which leaves 430. The height sets the
    // scale here, unlike the wide test movie, which is limited by the width of 320.
    EXPECT_FLOAT_EQ(picture.size.height, 430.0f) << "a tall movie fills the height above the strip";
    // A longer limit than the default, because this movie is played to its end in real time.
    ASSERT_TRUE(frameUntil([&] { return finished.count > 0; }, 120.0));
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(MovieDecoder::runningThreads(), 0);
}

}  // namespace
}  // namespace desktop::test
