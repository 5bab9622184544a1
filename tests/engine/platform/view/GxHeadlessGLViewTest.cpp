#include "engine/platform/view/GxHeadlessGLView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/image/GxPngWriter.h"
#include "tests/support/PngFileSupport.h"

namespace gx::test {
namespace {

using Pixel = std::array<uint8_t, 4>;
constexpr Pixel kRed = {255, 0, 0, 255};
constexpr Pixel kGreen = {0, 255, 0, 255};

TEST(GxHeadlessGLViewTest, ScreenshotIsTheLastFrameWithItsTopRowFirst)
{
    GxHeadlessGLView surface;
    ASSERT_TRUE(surface.init(*findScreenMode(320, 480)));
    EXPECT_EQ(surface.pixelWidth(), 320);
    EXPECT_EQ(surface.pixelHeight(), 480);
    // Red above, green in GL's lower half (its first rows).
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 320, 240);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    surface.present();

    const std::string path = temporaryPath("screenshot.png");
    ASSERT_TRUE(surface.writeScreenshot(path.c_str()));
    PngPixels image;
    ASSERT_TRUE(readPngFile(path, &image));
    std::remove(path.c_str());
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(image.at(0, 0), kRed);
    EXPECT_EQ(image.at(319, 239), kRed);
    EXPECT_EQ(image.at(0, 240), kGreen);
    EXPECT_EQ(image.at(319, 479), kGreen);
}

TEST(GxHeadlessGLViewTest, ASixteenBitSurfaceHasFiveSixFiveBitsOfColourAndNoAlpha)
{
    const struct {
        GxColorFormat format;
        GLint red;
        GLint green;
        GLint blue;
        GLint alpha;
    } cases[] = {{kColorFormatRGBA8, 8, 8, 8, 8}, {kColorFormatRGB565, 5, 6, 5, 0}};
    for (const auto& c : cases) {
        GxHeadlessGLView surface;
        ASSERT_TRUE(surface.init(*findScreenMode(320, 480), c.format));
        EXPECT_EQ(surface.colorFormat(), c.format);
        GLint bits[4] = {};
        glGetIntegerv(GL_RED_BITS, &bits[0]);
        glGetIntegerv(GL_GREEN_BITS, &bits[1]);
        glGetIntegerv(GL_BLUE_BITS, &bits[2]);
        glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
        EXPECT_EQ(bits[0], c.red);
        EXPECT_EQ(bits[1], c.green);
        EXPECT_EQ(bits[2], c.blue);
        EXPECT_EQ(bits[3], c.alpha);
    }
}

TEST(GxHeadlessGLViewTest, ScreenshotThatCannotBeWrittenIsRefusedWithOneLogLine)
{
    GxHeadlessGLView surface;
    ASSERT_TRUE(surface.init(kDefaultScreenMode));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(surface.writeScreenshot("/nonexistent-directory/shot.png"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: headless view: cannot write the screenshot \"/nonexistent-directory/shot.png\" "
              "(No such file or directory)\n");

    GxHeadlessGLView closed;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(closed.writeScreenshot(temporaryPath("never.png").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: headless view: no surface to take a screenshot of\n");
}

TEST(GxPngWriterTest, RowsAreWrittenInTheOrderAskedFor)
{
    // Two rows: red then green in memory.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    struct Case {
        bool bottomRowFirst;
        Pixel top;
        Pixel bottom;
    };
    const Case cases[] = {{false, kRed, kGreen}, {true, kGreen, kRed}};
    for (const Case& c : cases) {
        const std::string path = temporaryPath("rows.png");
        ASSERT_TRUE(writePngFile(path.c_str(), 2, 2, pixels.data(), pixels.size(), c.bottomRowFirst));
        PngPixels image;
        ASSERT_TRUE(readPngFile(path, &image));
        std::remove(path.c_str());
        EXPECT_EQ(image.at(1, 0), c.top) << c.bottomRowFirst;
        EXPECT_EQ(image.at(1, 1), c.bottom) << c.bottomRowFirst;
    }
}

TEST(GxPngWriterTest, EmptyOrShortImagesAndMissingNamesAreRefused)
{
    const std::vector<uint8_t> pixels(2 * 2 * 4, 0xFF);
    const std::string path = temporaryPath("refused.png");
    struct Case {
        const char* path;
        int width;
        int height;
        size_t length;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, 2, 2, 16, "no file name"},
        {"", 2, 2, 16, "no file name"},
        {path.c_str(), 0, 2, 16, "empty image"},
        {path.c_str(), 2, -1, 16, "empty image"},
        {path.c_str(), 2, 2, 15, "fewer pixels than the image size"},
        {path.c_str(), 2, 3, 16, "fewer pixels than the image size"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePngFile(c.path, c.width, c.height, pixels.data(), c.length, false, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(file, nullptr) << "a refused image leaves no file";
    if (file != nullptr) {
        std::fclose(file);
    }
}

}  // namespace
}  // namespace gx::test
