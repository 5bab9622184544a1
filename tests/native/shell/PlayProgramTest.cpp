// The game's program run as a user runs it: headless with a screenshot of the title, which comes
// from its scene file; with master data that does not parse; with a save that cannot be read or
// written; in a window under a virtual X server, closed as a window manager closes it; and the
// tall window scaled to fit that display.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/files/GxFileUtilsIOS.h"
#include "native/shell/PlayOptions.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/native/shell/ProgramRunner.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/PngFileSupport.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace native::test {
namespace {

using gx::test::countOf;
using gx::test::kBlack;
using gx::test::Pixel;
using gx::test::queryFileInt;
using gx::test::readFile;
using gx::test::TemporaryDirectory;

// The colour of the test's own title.
constexpr Pixel kFixtureColour = {200, 40, 120, 255};

class PlayProgramTest : public ::testing::Test {
protected:
    // The screen views of that name the run's analytics wrote into its log in the data directory.
    int screenViewsOf(const std::string& screen) const
    {
        return countOf(readFile(documents.path() + "analytics.log"), "\"screen\":\"" + screen + "\"");
    }
    // The settings of every run: a fresh documents directory and a silent audio device.
    std::vector<std::string> environment(const std::string& resourceRoot = "") const
    {
        std::vector<std::string> settings = {std::string(gx::GxFileUtilsIOS::kDataDirectorySetting) + "=" +
                                                 documents.path(),
            "SDL_AUDIODRIVER=dummy"};
        if (!resourceRoot.empty()) {
            settings.push_back(std::string(gx::GxFileUtilsIOS::kResourceRootSetting) + "=" + resourceRoot);
        }
        return settings;
    }
    // A copy of the game's built resources the test may change.
    void copyResources() const
    {
        std::filesystem::copy(GX_TEST_BUILT_ASSETS_DIR, resources.path(), std::filesystem::copy_options::recursive);
    }
    ProgramResult screenshot(const std::string& size, const std::string& path, const std::string& root = "") const
    {
        return runProgram({GX_PLAY_PROGRAM, "--headless", "--frames", "3", "--size", size, "--screenshot", path},
                          environment(root));
    }
    static std::string xvfbRun() { return findInPath("xvfb-run"); }

    TemporaryDirectory documents;
    TemporaryDirectory resources;
};

TEST_F(PlayProgramTest, TheHeadlessTitleCoversTheWindowOfEachPhone)
{
    const struct {
        const char* size;
        int width;
        int height;
    } cases[] = {{"640x1136", 640, 1136}, {"640x960", 640, 960}, {"320x480", 320, 480}};
    for (const auto& c : cases) {
        const std::string path = gx::test::temporaryPath("title.png");
        std::filesystem::remove(documents.path() + "analytics.log");
        const ProgramResult result = screenshot(c.size, path);
        ASSERT_EQ(result.exitCode, kExitSuccess) << c.size << ": " << result.output;
        gx::test::PngPixels image;
        ASSERT_TRUE(gx::test::readPngFile(path, &image)) << c.size;
        std::remove(path.c_str());
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // No bars: the title's picture reaches every edge of every phone.
        for (const auto& [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1},
                 std::pair{c.width / 2, c.height / 2}}) {
            EXPECT_NE(image.at(x, y), kBlack) << c.size << " at " << x << "," << y;
        }
        EXPECT_EQ(screenViewsOf("Top"), 1) << c.size << ": " << result.output;
    }
}

TEST_F(PlayProgramTest, TheTitleIsWhatItsSceneFileDescribes)
{
    copyResources();
    gxbi::Document document;
    std::string error;
    ASSERT_TRUE(gxbi::readDocumentJson(R"({"root": {"class": "TopLayer", "children": [{"class": "GxLayerColor",
        "properties": [{"name": "contentSize", "kind": "Size", "value": [100, 100, 1]},
                       {"name": "color", "kind": "Color3", "value": [200, 40, 120]},
                       {"name": "opacity", "kind": "Byte", "value": 255}]}]}})",
        &document, &error))
        << error;
    const gxbi::Bytes bytes = gxbi::writeDocument(document);
    resources.write("Published-iOS/Top.gxbi", std::string(bytes.begin(), bytes.end()));
    const std::string path = gx::test::temporaryPath("title.png");
    const ProgramResult result = screenshot("640x960", path, resources.path());
    ASSERT_EQ(result.exitCode, kExitSuccess) << result.output;
    gx::test::PngPixels image;
    ASSERT_TRUE(gx::test::readPngFile(path, &image));
    std::remove(path.c_str());
    // The first visit of the title is the first occasion of full-screen-ad placement 0: the ad is up,
    // the title dimmed to half around its frame and its picture in the middle.
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 959}, {320, 100}}) {
        const Pixel pixel = image.at(x, y);
        for (size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], kFixtureColour[channel] / 2, 2) << x << "," << y;
        }
    }
    EXPECT_NE(image.at(320, 480), kFixtureColour);
}

TEST_F(PlayProgramTest, MasterDataThatDoesNotParseIsShownAndEndsWithItsOwnCode)
{
    copyResources();
    for (const char* file : {"config.json", "config.eng.json"}) {
        resources.write(file, "// broken\n{\"config\": {\"FADE_SPEED\" 0.2}}\n");
    }
    // The alert is titled with the game's name in the device's language: the master data that
    // would give its title did not parse.
    const struct {
        const char* language;
        const char* title;
    } languages[] = {{"ja_JP", "ポムヴィのおにわ"}, {"en_US", "Pomvi Garden"}};
    for (const auto& language : languages) {
        const ProgramResult result =
            runProgram({GX_PLAY_PROGRAM, "--headless", "--frames", "3", "--language", language.language},
                environment(resources.path()));
        EXPECT_EQ(result.exitCode, kExitMasterData) << result.output;
        EXPECT_EQ(countOf(result.output, std::string("gx: alert: ") + language.title +
                                             ": syntax error at line 2 near: 0.2}}"),
            1)
            << result.output;
    }
    EXPECT_FALSE(std::filesystem::exists(documents.path() + "analytics.log")) << "no tracker started";
    EXPECT_EQ(queryFileInt(documents.path() + "sqlite.db", "select count(*) from sqlite_master"), 0)
        << "no game state was made";
}

TEST_F(PlayProgramTest, TheTitleStartsWithoutLoadingTheMovieOrDownloadLibraries)
{
    // The dynamic loader lists every library it starts, the GL driver's included.
    std::vector<std::string> settings = environment();
    const std::string loaderLog = documents.path() + "loader";
    settings.push_back("LD_DEBUG=files");
    settings.push_back("LD_DEBUG_OUTPUT=" + loaderLog);
    const ProgramResult result = runProgram({GX_PLAY_PROGRAM, "--headless", "--frames", "2"}, settings);
    ASSERT_EQ(result.exitCode, kExitSuccess) << result.output;
    ASSERT_EQ(screenViewsOf("Top"), 1);
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(documents.path())) {
        if (entry.path().filename().string().rfind("loader", 0) == 0) {
            loaded += readFile(entry.path().string());
        }
    }
    ASSERT_NE(loaded.find("libEGL"), std::string::npos) << "the loader's list is read";
    for (const char* library : {"libavformat", "libavcodec", "libswscale", "libswresample", "libcurl"}) {
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded before it is used";
    }
}

TEST_F(PlayProgramTest, AGameThatCannotSaveSaysSoOnceAndEndsWithItsOwnCode)
{
    // The data directory would lie under a file: no game state can be made there.
    documents.write("blocker", "");
    const std::string dataDirectory = documents.path() + "blocker/data";
    const ProgramResult result = runProgram({GX_PLAY_PROGRAM, "--headless", "--frames", "60", "--language", "en_US"},
        {std::string(gx::GxFileUtilsIOS::kDataDirectorySetting) + "=" + dataDirectory, "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(result.exitCode, kExitNotSaved) << result.output;
    EXPECT_EQ(countOf(result.output, "gx: SqlDatabase: cannot open " + dataDirectory + "/sqlite.db: "), 1)
        << "tried once for the whole run: " << result.output;
    EXPECT_EQ(countOf(result.output, "gx: alert: "), 1) << result.output;
    EXPECT_EQ(countOf(result.output,
                  "The game cannot save: the disk is full or cannot be written. What was saved before is kept."),
        1)
        << "in the player's language: " << result.output;
}

TEST_F(PlayProgramTest, ASaveThatCannotBeReadOrWrittenIsToldInThePlayersLanguageAndNothingSavedIsLost)
{
    const std::string junk(4096, 'x');
    const struct {
        const char* name;
        const char* language;
        // A save damaged before the start; otherwise a save made by an earlier start, then a disk
        // that takes no more (a file-size limit, its signal ignored as a full disk raises none).
        bool damaged;
        int exitCode;
        // The alert, after "gx: alert: ": its title (the game's name in the player's language), ": "
        // and its message, where "<dir>" stands for the data directory.
        const char* alert;
    } cases[] = {
        {"damaged", "ja_JP", true, kExitSuccess,
            "ポムヴィのおにわ: 保存されたデータがこわれていました。元のファイルは <dir>/sqlite.db.damaged "
            "としてそのまま残しました。読み取れる内容がなかったため、新しくはじめます。"},
        {"full", "en_US", false, kExitNotSaved,
            "Pomvi Garden: The disk is full, so the game cannot save what you do now. What was saved before is kept. "
            "Free some space on the device, then try again."},
    };
    for (const auto& c : cases) {
        const std::string directory = documents.path() + c.name;
        std::filesystem::create_directory(directory);
        const std::vector<std::string> settings = {
            std::string(gx::GxFileUtilsIOS::kDataDirectorySetting) + "=" + directory, "SDL_AUDIODRIVER=dummy"};
        const std::vector<std::string> play = {GX_PLAY_PROGRAM, "--headless", "--frames", "60", "--language", c.language};
        std::vector<std::string> command = play;
        if (c.damaged) {
            std::ofstream(directory + "/sqlite.db", std::ios::binary) << junk;
        } else {
            ASSERT_EQ(runProgram(play, settings).exitCode, kExitSuccess) << c.name;
            ASSERT_EQ(queryFileInt(directory + "/sqlite.db", "select count(*) from common"), 1) << c.name;
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open(std::string(directory + "/sqlite.db").c_str(), &database), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(database, "update common set gold = 777", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(database);
            // Smaller than the save: no write reaches it, since its journal cannot be written first.
            command = {"/bin/sh", "-c", "trap '' XFSZ; exec prlimit --fsize=4096 -- \"$0\" \"$@\""};
            command.insert(command.end(), play.begin(), play.end());
        }
        const ProgramResult result = runProgram(command, settings);
        std::string alert = c.alert;
        if (const size_t at = alert.find("<dir>"); at != std::string::npos) {
            alert.replace(at, std::string("<dir>").size(), directory);
        }
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.output;
        EXPECT_EQ(countOf(result.output, "gx: alert: "), 1) << c.name << ": " << result.output;
        EXPECT_EQ(countOf(result.output, "gx: alert: " + alert), 1) << c.name << ": " << result.output;
        EXPECT_EQ(queryFileInt(directory + "/sqlite.db", "select integrity_check = 'ok' from pragma_integrity_check"), 1)
            << c.name;
        if (c.damaged) {
            EXPECT_EQ(readFile(directory + "/sqlite.db.damaged"), junk) << "kept untouched";
            EXPECT_EQ(queryFileInt(directory + "/sqlite.db", "select count(*) from common"), 1) << "a new game";
        } else {
            EXPECT_EQ(queryFileInt(directory + "/sqlite.db", "select gold from common"), 777) << "what was saved";
        }
    }
}

TEST_F(PlayProgramTest, TheWindowOpensUnderAVirtualDisplayAndTheGameEndsCleanly)
{
    if (xvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed, so there is no display to open the window on";
    }
    const ProgramResult result = runProgram({xvfbRun(), "-a", GX_PLAY_PROGRAM, "--frames", "10"}, environment());
    EXPECT_EQ(result.exitCode, kExitSuccess) << result.output;
    EXPECT_EQ(screenViewsOf("Top"), 1) << result.output;
}

TEST_F(PlayProgramTest, ClosingTheWindowSavesThroughTheBackgroundHookAndTheNextRunFindsIt)
{
    if (xvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed, so there is no window to close";
    }
    const std::string database = documents.path() + "sqlite.db";
    const struct {
        int gold;
        int titleVisits;
    } runs[] = {{7, 1}, {14, 2}};
    for (const auto& run : runs) {
        const ProgramResult result = runProgram({xvfbRun(), "-a", GX_WINDOW_PROBE, "close"}, environment());
        EXPECT_EQ(result.exitCode, kExitSuccess) << result.output;
        EXPECT_EQ(countOf(result.output, "probe: background\n"), 1) << result.output;
        EXPECT_EQ(countOf(result.output, "probe: exit 0\n"), 1) << result.output;
        EXPECT_EQ(queryFileInt(database, "select gold from common"), run.gold);
        EXPECT_EQ(queryFileInt(database, "select times from fullad where key = 0"), run.titleVisits);
    }
}

TEST_F(PlayProgramTest, ATallWindowScalesDownToFitTheDisplayAndKeepsItsFrame)
{
    if (xvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed, so there is no display to fit";
    }
    // The virtual display is 1280 x 1024: the 1136 rows of the frame do not fit.
    const ProgramResult result = runProgram({xvfbRun(), "-a", "-s", "-screen 0 1280x1024x24", GX_WINDOW_PROBE, "scale"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    int frameWidth = 0;
    int frameHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int scaled = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    float touchX = 0.0f;
    float touchY = 0.0f;
    const std::string& out = result.output;
    ASSERT_EQ(std::sscanf(out.substr(out.find("probe: frame")).c_str(), "probe: frame %dx%d window %dx%d scaled %d",
                  &frameWidth, &frameHeight, &windowWidth, &windowHeight, &scaled),
              5)
        << out;
    ASSERT_EQ(std::sscanf(out.substr(out.find("probe: window shows")).c_str(), "probe: window shows %d %d %d", &red,
                  &green, &blue),
              3)
        << out;
    ASSERT_EQ(std::sscanf(out.substr(out.find("probe: touch at")).c_str(), "probe: touch at %f %f", &touchX, &touchY), 2)
        << out;
    EXPECT_EQ(frameWidth, 640);
    EXPECT_EQ(frameHeight, 1136);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(windowHeight, 1024);
    EXPECT_EQ(windowWidth, 577) << "the phone's shape kept";
    EXPECT_NEAR(red, 255, 1);
    EXPECT_NEAR(green, 128, 1);
    EXPECT_NEAR(blue, 0, 1);
    EXPECT_NEAR(touchX, 320.0f, 1.5f) << "a click lands in frame pixels";
    EXPECT_NEAR(touchY, 568.0f, 1.5f);
}

}  // namespace
}  // namespace native::test
