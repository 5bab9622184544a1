#include "engine/platform/image/GxImage.h"

#include <png.h>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using GxImageFileTest = FileUtilsTest;

TEST_F(GxImageFileTest, DecodesAResourceFoundThroughTheFileUtilities)
{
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

    for (const char* unreadable : {"images/missing.png", "images/empty.png", "images/folder.png"}) {
        ImageRef refused = newImage();
        EXPECT_FALSE(refused->initWithFile(unreadable, kGxImageFormatPNG)) << unreadable;
        EXPECT_EQ(refused->getWidth(), 0) << unreadable;
    }
}

}  // namespace
}  // namespace gx::test
