/*
 * Checks the headless surface from drawing to file: a frame is drawn with GL, presented, written
 * as a PNG and decoded again to compare pixels. Other tests read the colour depth GL reports for
 * each surface format, the log line of a failed screenshot, and the memory held after thousands of
 * presented frames. The PNG writer is also tested alone, for row order and for input it must
 * refuse. GL calls here rely on the surface's init() having made its context current.
 */
#include "engine/platform/view/GxHeadlessGLView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/image/GxPngWriter.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/PngFileSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The checks are nested because a preprocessor without __has_feature could not parse the inner
// line. Clang announces AddressSanitizer this way.
#define GX_HEAP_QUARANTINE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces it with this macro. Defining the name twice with the same value is allowed, so
// both checks may hold at once.
#define GX_HEAP_QUARANTINE 1
#endif
#if defined(GX_HEAP_QUARANTINE)
#include <sanitizer/allocator_interface.h>
#endif

namespace gx::test {
namespace {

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
    // GL counts rows from the bottom, so its rows 0 to 239 become image rows 240 to 479.
    glScissor(0, 0, 320, 240);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    surface.present();

    const std::string path = temporaryPath("screenshot.png");
    ASSERT_TRUE(surface.writeScreenshot(path.c_str()));
    PngPixels image;
    ASSERT_TRUE(readPngFile(path, &image));
    // Removed once decoded, since the checks below use the copy in memory.
    std::remove(path.c_str());
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(image.at(0, 0), kRed);
    // Rows 239 and 240 lie on either side of the colour boundary, so a flipped image or one
    // shifted by a row fails here.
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
    // A new surface is opened for each format and destroyed at the end of the pass, and the bit
    // counts are those of the context it made current.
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
    // Capturing starts after init(), so the comparison covers just what the screenshot logs. It is
    // an exact match: a second line would fail it.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(surface.writeScreenshot("/nonexistent-directory/shot.png"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: headless view: cannot write the screenshot \"/nonexistent-directory/shot.png\" "
              "(No such file or directory)\n");

    // A view never initialised is refused for want of a surface, with a message of its own that
    // names no file.
    GxHeadlessGLView closed;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(closed.writeScreenshot(temporaryPath("never.png").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: headless view: no surface to take a screenshot of\n");
}

// The memory this process holds in megabytes; -1 when unknown. Normally its resident size, from
// the kernel's status of it. Under AddressSanitizer freed blocks wait in a quarantine of a few
// hundred megabytes before they are reused, which the resident size would count as growth: there
// it is the heap's blocks still allocated, where frames piling up in the driver show as well.
double residentMegabytes()
{
#if defined(GX_HEAP_QUARANTINE)
    // Bytes divided by 1024 twice, to match the megabytes of the other branch.
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    std::ifstream status("/proc/self/status");
    std::string key;
    // The first word of a line is its key; what follows is skipped up to the line's end. If the
    // file cannot be opened the loop never runs and the result is -1.
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = -1.0;
            status >> kilobytes;
            // The kernel gives this value in kilobytes: 51200 becomes 50.0.
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1.0;
#endif
}

// A program that fills the surface with a half-transparent colour, so each frame makes the driver
// rasterise and blend every pixel.
GLuint makeFillProgram()
{
    // Positions are passed through unchanged, so vertices are given directly in clip space, from
    // -1 to 1.
    const char* vertexSource = "attribute vec2 a_position;\n"
                               "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    const char* fragmentSource = "precision mediump float;\n"
                                 "uniform vec4 u_colour;\n"
                                 "void main() { gl_FragColor = u_colour; }\n";
    const auto compile = [](GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    // A bound location takes effect at the next link, so this comes before glLinkProgram(). The
    // test feeds its vertices to attribute 0 and relies on it.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    return program;
}

TEST(GxHeadlessGLViewTest, ManyPresentedFramesKeepTheResidentSizeFlat)
{
    // Frames presented without waiting for them pile up in the driver: tens of kilobytes each at
    // this size, so three thousand of them add well over the bound.
    constexpr int kWarmUpFrames = 200;
    constexpr int kFrames = 3000;
    // Spread over 3000 frames this allows about 8 KB a frame, below the tens of kilobytes that a
    // piled-up frame costs.
    constexpr double kAllowedGrowthMegabytes = 24.0;
    GxHeadlessGLView surface;
    ASSERT_TRUE(surface.init(*findScreenMode(320, 480)));
    const GLuint program = makeFillProgram();
    glUseProgram(program);
    const GLint colour = glGetUniformLocation(program, "u_colour");
    // Four corners of a triangle strip covering the whole surface. With no buffer bound GL reads
    // this array at each draw, so it must stay alive as long as frames are drawn.
    const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto drawFrame = [&](int frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        // The red channel steps through 256 values, so consecutive frames differ. An alpha of 0.5
        // mixes half the new colour with half of what the clear left.
        glUniform4f(colour, static_cast<float>(frame % 256) / 255.0f, 0.5f, 0.25f, 0.5f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        surface.present();
    };
    // Warm-up frames come before the first measurement, so memory the driver takes once and keeps
    // is not counted as growth.
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        drawFrame(frame);
    }
    const double before = residentMegabytes();
    // Stops the test when the memory is unknown, as -1 on both sides would otherwise look like no
    // growth.
    ASSERT_GT(before, 0.0);
    for (int frame = 0; frame < kFrames; ++frame) {
        drawFrame(frame);
    }
    const double after = residentMegabytes();
    EXPECT_LT(after - before, kAllowedGrowthMegabytes) << before << " MB before, " << after << " MB after";
    EXPECT_EQ(surface.getPresentCount(), static_cast<unsigned>(kWarmUpFrames + kFrames));
    // The attribute still points at the local array, so it is switched off before the array goes
    // out of scope.
    glDisableVertexAttribArray(0);
    glDeleteProgram(program);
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
    // With bottomRowFirst the first row in memory is the bottom of the picture: red comes first in
    // memory, so green ends up on top.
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
    // The buffer holds 2 x 2 x 4 = 16 bytes. A stated length of 15 is one short, and a 2 x 3 image
    // would need 24, so both must be refused before any pixel beyond the buffer is read.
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
    // Four of the cases name this path, so a file here would mean that one of them was created
    // before its input was checked.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(file, nullptr) << "a refused image leaves no file";
    if (file != nullptr) {
        std::fclose(file);
    }
}

}  // namespace
}  // namespace gx::test
