// The demo program run as a user runs it: in a window under a virtual X server, and headless
// with a screenshot of its last frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "native/demo/PlayScene.h"
#include "tests/native/shell/ProgramRunner.h"
#include "tests/support/PngFileSupport.h"

namespace native::test {
namespace {

using Pixel = std::array<uint8_t, 4>;
constexpr Pixel kBar = {0, 0, 0, 255};
constexpr Pixel kBackdrop = {kBackdropColour.r, kBackdropColour.g, kBackdropColour.b, 255};
constexpr Pixel kMarker = {kMarkerColour.r, kMarkerColour.g, kMarkerColour.b, 255};

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 and an
// empty text gives 0.
int countLines(const std::string& text)
{
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(DemoProgramTest, WindowOpensUnderAVirtualDisplayAndTheProgramExitsCleanly)
{
    const std::string xvfbRun = findInPath("xvfb-run");
    if (xvfbRun.empty()) {
        GTEST_SKIP() << "xvfb-run is not installed, so there is no display to open the window on";
    }
    // The -a option lets xvfb-run pick a free display number, so a display already in use on the
    // machine does not fail the run.
    const ProgramResult result = runProgram({xvfbRun, "-a", GX_DEMO_PROGRAM, "--frames", "10"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "") << "a clean run logs nothing";
}

TEST(DemoProgramTest, HeadlessScreenshotShowsTheDesignAreaBetweenTheShowAllBars)
{
    struct Case {
        const char* size;
        int width;
        int height;
        // Rows of bar above and below the 320x480 design area.
        int bar;
    };
    // Each bar is half the height left over once the design area is scaled to fit. For 640x1136
    // the scale is the smaller of 640 / 320 = 2 and 1136 / 480 = 2.37, so the area is 960 rows
    // tall and (1136 - 960) / 2 = 88 rows remain on each side. The other two sizes have the 2:3
    // shape of the design area and get no bars.
    const Case cases[] = {
        {"640x1136", 640, 1136, 88},
        {"640x960", 640, 960, 0},
        {"320x480", 320, 480, 0},
    };
    for (const Case& c : cases) {
        const std::string path = gx::test::temporaryPath("play.png");
        const ProgramResult result =
            runProgram({GX_DEMO_PROGRAM, "--headless", "--frames", "3", "--size", c.size, "--screenshot", path});
        ASSERT_EQ(result.exitCode, 0) << c.size << ": " << result.output;
        gx::test::PngPixels image;
        ASSERT_TRUE(gx::test::readPngFile(path, &image)) << c.size;
        // Removed as soon as it is decoded, because a failing ASSERT below returns from the test
        // and would skip a later removal.
        std::remove(path.c_str());
        ASSERT_EQ(image.width, c.width) << c.size;
        ASSERT_EQ(image.height, c.height) << c.size;
        const int right = c.width - 1;
        const int bottom = c.height - 1;
        // Without bars, row c.bar - 1 would be -1, outside the picture.
        if (c.bar > 0) {
            for (int x : {0, right}) {
                EXPECT_EQ(image.at(x, 0), kBar) << c.size;
                EXPECT_EQ(image.at(x, c.bar - 1), kBar) << c.size;
                // The first row of the lower bar: 1135 - 88 + 1 = 1048 for the tallest size.
                EXPECT_EQ(image.at(x, bottom - c.bar + 1), kBar) << c.size;
                EXPECT_EQ(image.at(x, bottom), kBar) << c.size;
            }
        }
        // The outermost rows of the design area, 88 and 1047 for the tallest size. Together with
        // the bar checks they pin each edge to the exact row.
        for (int x : {0, right}) {
            EXPECT_EQ(image.at(x, c.bar), kBackdrop) << c.size;
            EXPECT_EQ(image.at(x, bottom - c.bar), kBackdrop) << c.size;
        }
        // The marker slides along the middle of the design area.
        int markerPixels = 0;
        // The whole row is searched, so the check does not depend on how far the marker has moved
        // by the last frame. Only exact colour matches count.
        for (int x = 0; x < c.width; ++x) {
            markerPixels += image.at(x, c.height / 2) == kMarker ? 1 : 0;
        }
        EXPECT_GT(markerPixels, 0) << c.size;
    }
}

TEST(DemoProgramTest, StartFailuresAndBadCommandLinesEndWithOneLogLineAndAnExitCode)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int exitCode;
        const char* firstWords;
    };
    const Case cases[] = {
        // No video driver by that name: SDL refuses to start.
        {{}, {"SDL_VIDEODRIVER=no-such-driver"}, 1, "gx: window: SDL cannot start its video ("},
        // No EGL vendor library: EGL refuses to start.
        {{"--headless", "--frames", "1"}, {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json"}, 1,
         "gx: headless GL: no surfaceless EGL display"},
        {{"--headless", "--frames", "1", "--screenshot", "/nonexistent-directory/shot.png"}, {}, 1,
         "gx: headless view: cannot write the screenshot"},
        {{"--frames", "0"}, {}, 2, "gx: play: --frames needs a whole number"},
    };
    // In these cases a program that fails to start or to save its picture exits with 1, and one
    // given a bad option value with 2.
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {GX_DEMO_PROGRAM};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult result = runProgram(arguments, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.firstWords << "\n" << result.output;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; the rest of the line may vary.
        EXPECT_EQ(result.output.rfind(c.firstWords, 0), 0u) << result.output;
        EXPECT_EQ(countLines(result.output), 1) << result.output;
    }
}

}  // namespace
}  // namespace native::test
