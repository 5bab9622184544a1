// The gacha with the desktop's real movie player in the facade's place: the game's own movie, as
// the build makes it, decoded and drawn over the screen, and movies that cannot be played.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/screens/gacha/GachaLayer.h"
#include "native/desktop/movie/DesktopMovie.h"
#include "native/desktop/movie/MovieDecoder.h"
#include "native/desktop/movie/MovieView.h"
#include "game/platform/views/AlertView.h"
#include "tests/game/screens/dictionary/CollectionScreenTest.h"

namespace gx::test {
namespace {

class GachaDesktopMovieTest : public CollectionScreenTest {
protected:
    void SetUp() override
    {
        CollectionScreenTest::SetUp();
        auto service = std::make_unique<DesktopMovie>(&platform().requestLog());
        player = service.get();
        platform().installMovie(std::move(service));
    }
    void TearDown() override
    {
        player->remove();
        CollectionScreenTest::TearDown();
    }

    // The movie the build made, where the game looks for it.
    void useBuiltMovie() const
    {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(GX_TEST_BUILT_ASSETS_DIR) / GachaLayer::kMovieFile,
            fs::path(root.path()) / GachaLayer::kMovieFile, fs::copy_options::overwrite_existing);
    }
    // Run, confirmed: the movie is asked for. `beforeRun` acts on the screen before the run is
    // tapped.
    GachaLayer* runGacha(const std::function<void(GachaLayer*)>& beforeRun = nullptr)
    {
        runFirstScene(GachaLayer::kSceneFile);
        auto* gacha = runningScreen<GachaLayer>();
        if (gacha == nullptr) {
            return nullptr;
        }
        if (beforeRun) {
            beforeRun(gacha);
        }
        tapNode(gacha->getRunButton());
        nextFrame();
        for (uint32_t i = 0; i < gacha->getChildrenCount(); ++i) {
            if (auto* dialog = dynamic_cast<DialogLayer*>(gacha->getChildren()->at(i))) {
                dialog->tappedYes(nullptr);
            }
        }
        return gacha;
    }
    // Frames until the condition holds, waiting for the decoder's thread in real time; false when
    // it does not within the seconds.
    bool frameUntil(const std::function<bool()>& condition, double seconds = 60.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            nextFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A row of pixels across the picture's middle.
    static std::vector<Rgba> pictureSamples()
    {
        std::vector<Rgba> samples;
        for (int x = 20; x < 320; x += 20) {
            for (int y = 120; y < 440; y += 40) {
                samples.push_back(pixelAt(x, y));
            }
        }
        return samples;
    }

    DesktopMovie* player = nullptr;
};

TEST_F(GachaDesktopMovieTest, TheGamesMovieIsDrawnAndTheResultWaitsForItsEnd)
{
    useBuiltMovie();
    setGold(150);
    GachaLayer* gacha = runGacha();
    ASSERT_NE(gacha, nullptr);
    ASSERT_NE(player->view(), nullptr);
    ASSERT_TRUE(frameUntil([&] { return gacha->getResultPomvi() != nullptr || gacha->isResultShown(); }));
    ASSERT_NE(gacha->getResultPomvi(), nullptr) << "the movie began";
    EXPECT_EQ(gold(), 50) << "paid at the yes";
    EXPECT_FALSE(gacha->isResultShown());
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 255);

    nextFrame();
    const std::vector<Rgba> first = pictureSamples();
    bool laterFrameDiffers = false;
    ASSERT_TRUE(frameUntil(
        [&] {
            laterFrameDiffers = laterFrameDiffers || (!gacha->isResultShown() && pictureSamples() != first);
            return gacha->isResultShown();
        },
        120.0));
    EXPECT_TRUE(laterFrameDiffers) << "a frame in the middle of the movie differs from the first";
    EXPECT_EQ(player->view(), nullptr);
    EXPECT_EQ(MovieDecoder::runningThreads(), 0);
    EXPECT_FALSE(gacha->isMoviePlaying());
    runSeconds(1.2);
    EXPECT_EQ(MovieView::liveViews(), 0);
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0);
    EXPECT_EQ(gold(), 50);
    const int kind = gacha->getResultPomvi()->getKind();
    EXPECT_EQ(kindRow(kind), std::make_pair(1, 1));
}

TEST_F(GachaDesktopMovieTest, APaidDrawIsAlwaysRevealed)
{
    const struct {
        const char* name;
        // A tap on the menu bar's book button: right after the yes while the file opens, or once
        // the movie plays (the bar lies in the strip the picture leaves free).
        bool tapWhileOpening;
        bool tapWhilePlaying;
        // A second finger put on the book button before the run, so the bar has it before the
        // movie, and lifted there once the movie plays.
        bool holdFromBeforeTheRun;
        // The game goes to the background during the movie and comes back.
        bool toTheBackground;
    } cases[] = {
        {"a tap on the menu bar while the movie opens", true, false, false, false},
        {"a tap on the menu bar while the movie plays", false, true, false, false},
        {"a finger on the menu bar from before the run, lifted while the movie plays", false, false, true, false},
        {"the background and back while the movie plays", false, false, false, true},
    };
    constexpr intptr_t kSecondFinger = 2;
    useBuiltMovie();
    for (const auto& c : cases) {
        setGold(100);
        const int drawnBefore = queryInt("select sum(qty) from pomvi");
        GxMenuItem* book = nullptr;
        GachaLayer* gacha = runGacha([&](GachaLayer* screen) {
            book = screen->getMenu() != nullptr ? screen->getMenu()->buttonOf(MenuLayer::kDictionary) : nullptr;
            if (c.holdFromBeforeTheRun && book != nullptr) {
                fingerOnNode(Report::kBegin, book, kSecondFinger);
            }
        });
        ASSERT_NE(gacha, nullptr) << c.name;
        ASSERT_NE(book, nullptr) << c.name;
        if (c.tapWhileOpening) {
            tapNode(book);
            tapPoint(GxPoint(160.0f, 300.0f));
            ASSERT_EQ(runningScreen<GachaLayer>(), gacha) << c.name << ": the gacha stays";
        }
        ASSERT_TRUE(frameUntil([&] { return gacha->getResultPomvi() != nullptr || gacha->isResultShown(); }))
            << c.name;
        ASSERT_NE(gacha->getResultPomvi(), nullptr) << c.name << ": the movie began";
        EXPECT_EQ(gold(), 0) << c.name << ": paid at the yes";
        if (c.tapWhilePlaying || c.holdFromBeforeTheRun) {
            if (c.holdFromBeforeTheRun) {
                fingerOnNode(Report::kEnd, book, kSecondFinger);
                nextFrame();
            } else {
                tapNode(book);
            }
            runFrames(3);
            ASSERT_EQ(runningScreen<GachaLayer>(), gacha) << c.name << ": the gacha stays";
            EXPECT_NE(player->view(), nullptr) << c.name << ": the movie goes on";
        }
        if (c.toTheBackground) {
            gacha->didEnterBackground();
            gacha->willEnterForeground();
        }
        EXPECT_FALSE(gacha->isSceneChangeStarted()) << c.name;
        ASSERT_TRUE(frameUntil([&] { return gacha->isResultShown(); }, 120.0)) << c.name;
        EXPECT_EQ(player->view(), nullptr) << c.name;
        runSeconds(1.2);
        EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0) << c.name << ": the drawn kind shows";
        EXPECT_EQ(queryInt("select sum(qty) from pomvi"), drawnBefore + 1) << c.name << ": the kind is booked";
    }
}

// The draw is booked at the yes, before its movie: a movie that cannot be played is told in an
// alert, and the draw paid for shows all the same.
TEST_F(GachaDesktopMovieTest, AMissingOrDamagedMovieIsToldInAnAlertAndThePaidDrawShows)
{
    const struct {
        const char* name;
        bool present;
        std::string bytes;
    } movies[] = {
        {"missing", false, ""},
        {"noise", true, std::string(4096, '\x5a')},
        {"empty", true, ""},
        {"text", true, "this is not a movie"},
    };
    for (const auto& movie : movies) {
        std::filesystem::remove(std::filesystem::path(root.path()) / GachaLayer::kMovieFile);
        if (movie.present) {
            root.write(GachaLayer::kMovieFile, movie.bytes);
        }
        setGold(100);
        const int drawnBefore = queryInt("select sum(qty) from pomvi");
        GachaLayer* gacha = runGacha();
        ASSERT_NE(gacha, nullptr) << movie.name;
        ASSERT_TRUE(frameUntil([&] { return !gacha->isMoviePlaying(); })) << movie.name << " keeps the gacha waiting";
        AlertView* alert = AlertView::topmost();
        ASSERT_NE(alert, nullptr) << movie.name;
        EXPECT_EQ(alert->message(), "No movie; here is the draw.") << movie.name;
        EXPECT_TRUE(gacha->isResultShown()) << movie.name;
        EXPECT_NE(gacha->getResultPomvi(), nullptr) << movie.name;
        EXPECT_EQ(player->view(), nullptr) << movie.name;
        EXPECT_EQ(MovieDecoder::runningThreads(), 0) << movie.name;
        EXPECT_EQ(gold(), 0) << movie.name;
        EXPECT_EQ(queryInt("select sum(qty) from pomvi"), drawnBefore + 1) << movie.name;
        // The alert's OK, and the result is there, its cover fading away.
        tapPoint(alert->buttonRect(0).origin + GxPoint(alert->buttonRect(0).size.width / 2.0f,
            alert->buttonRect(0).size.height / 2.0f));
        EXPECT_EQ(AlertView::topmost(), nullptr) << movie.name;
        EXPECT_FALSE(gacha->isSceneChangeStarted()) << movie.name;
        runSeconds(1.2);
        EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0) << movie.name;
    }
}

}  // namespace
}  // namespace gx::test
