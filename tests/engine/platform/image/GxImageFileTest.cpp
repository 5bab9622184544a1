/*
 * Loads images by name through the file utilities, using the file fixture's temporary tree. One
 * real PNG must decode; a missing, an empty and a directory path must each be refused with the
 * right amount of logging.
 */
#include "engine/platform/image/GxImage.h"

#include <png.h>

#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using GxImageFileTest = FileUtilsTest;

TEST_F(GxImageFileTest, DecodesAResourceFoundThroughTheFileUtilities)
{
    // Fields not set here keep their defaults. Six sample bytes make two RGB pixels, red then
    // blue.
    PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colourType = PNG_COLOR_TYPE_RGB;
    spec.samples = {255, 0, 0, 0, 0, 255};
    const Bytes png = encodePng(spec);
    root.write("images/two.png", std::string(png.begin(), png.end()));
    root.write("images/empty.png", "");
    root.makeDirectory("images/folder.png");

    ImageRef image = newImage();
    ASSERT_TRUE(image->initWithFile("images/two.png", kGxImageFormatPNG));
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(pixelOf(*image, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*image, 1, 0), (Pixel{0, 0, 255, 255}));

    const struct {
        const char* name;
        // A file that cannot be read is the texture cache's to report; an empty one is read, and
        // refused here.
        int logLines;
    } unreadable[] = {
        {"images/missing.png", 0},
        {"images/empty.png", 1},
        {"images/folder.png", 0},
    };
    for (const auto& u : unreadable) {
        ImageRef refused = newImage();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(refused->initWithFile(u.name, kGxImageFormatPNG)) << u.name;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), u.logLines) << log;
        // The name has to occur as often as there are log lines, so the message about the empty
        // file names it once and the other two paths stay silent.
        EXPECT_EQ(countOf(log, u.name), u.logLines) << log;
        EXPECT_EQ(refused->getWidth(), 0) << u.name;
    }
}

}  // namespace
}  // namespace gx::test
