/*
 * Creates textures from raw data, images and text, then checks them from both sides: the GL calls
 * recorded during the upload and the pixels read back after drawing. Refused input must leave the
 * texture without a GL name, and the log lines and call counts show whether it was turned down
 * before or after GL was asked. The default pixel format is static state of GxTexture2D, so tests
 * that depend on it set it before they load an image. Reference counts of the cached shader
 * programs show that textures give back what they retain.
 */
#include "engine/render/textures/GxTexture2D.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/platform/image/GxImage.h"
#include "engine/platform/image/GxTextFormat.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/render/textures/TextureFixtures.h"
#include "tests/engine/render/TextureTestSupport.h"

namespace gx::test {
namespace {

ImageRef rawImage(const Bytes& rgba, int width, int height)
{
    // The expectation does not stop the caller: a failed load is reported, and the image is
    // returned all the same.
    ImageRef image = newImage();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), width, height, 8));
    return image;
}

// The recorded calls except those of one function (the state cache selects unit 0 only once).
std::vector<std::string> callsWithout(const std::string& function)
{
    std::vector<std::string> calls;
    // rfind with position 0 tests for a prefix. The added bracket keeps a function whose name
    // merely begins with the given one from being dropped too.
    std::copy_if(glCalls().begin(), glCalls().end(), std::back_inserter(calls),
        [&](const std::string& recorded) { return recorded.rfind(function + "(", 0) != 0; });
    return calls;
}

using GxTexture2DTest = TextureTest;

TEST_F(GxTexture2DTest, DataIsUploadedWithTheRowAlignmentLinearClampedFiltersAndThePlainTextureProgram)
{
    struct Case {
        GxTexturePixelFormat format;
        uint32_t wide;
        uint32_t high;
        // The expected value is the largest of 8, 4, 2 and 1 that divides the bytes in a row.
        // Three RGBA8888 pixels take 12 bytes, giving 4; three RGB888 pixels take 9, giving 1;
        // four AI88 pixels take 8, giving 8.
        GLint alignment;
        GLenum glFormat;
        GLenum glType;
    };
    const Case cases[] = {
        {kGxTexturePixelFormatRGBA8888, 3, 5, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {kGxTexturePixelFormatRGB888, 3, 2, 1, GL_RGB, GL_UNSIGNED_BYTE},
        {kGxTexturePixelFormatRGB565, 1, 4, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {kGxTexturePixelFormatA8, 3, 3, 1, GL_ALPHA, GL_UNSIGNED_BYTE},
        {kGxTexturePixelFormatI8, 4, 1, 4, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {kGxTexturePixelFormatAI88, 4, 2, 8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {kGxTexturePixelFormatRGBA4444, 2, 2, 4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {kGxTexturePixelFormatRGB5A1, 5, 1, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    };
    GxGLProgram* plain = GxShaderCache::getInstance()->findProgram(kShaderPositionTexture);
    for (const Case& c : cases) {
        // Four bytes per pixel is the most any of these formats needs, so one buffer size serves
        // all rows of the table.
        const std::vector<uint8_t> pixels(static_cast<size_t>(c.wide) * c.high * 4, 0x5A);
        TextureRef texture = newTexture();
        clearGLCalls();
        ASSERT_TRUE(texture->initWithData(pixels.data(), c.format, c.wide, c.high, GxSize(2, 1))) << c.format;
        // The order matters as well as the calls: the filters and the image go to whichever
        // texture is bound, and the row alignment has to be in place before glTexImage2D reads the
        // data.
        const std::vector<std::string> expected = {
            call("glPixelStorei", GL_UNPACK_ALIGNMENT, c.alignment),
            call("glGenTextures", 1),
            call("glBindTexture", GL_TEXTURE_2D, texture->getGLName()),
            call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR),
            call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
            call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
            call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
            call("glTexImage2D", 0, c.glFormat, c.wide, c.high, c.glFormat, c.glType),
        };
        EXPECT_EQ(callsWithout("glActiveTexture"), expected) << c.format;
        EXPECT_NE(texture->getGLName(), 0u);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getPixelsWide(), c.wide);
        EXPECT_EQ(texture->getPixelsHigh(), c.high);
        // The content size is 2 x 1 whatever the texture size, so a 3 x 5 texture ends its content
        // at 2/3 across and 1/5 down.
        EXPECT_FLOAT_EQ(texture->getMaxS(), 2.0f / static_cast<float>(c.wide));
        EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f / static_cast<float>(c.high));
        EXPECT_EQ(texture->getGLProgram(), plain);
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        EXPECT_FALSE(texture->hasMipmaps());
    }
    // The textures of the loop are gone by now, which leaves the one reference of the shader
    // cache.
    EXPECT_EQ(plain->getReferenceCount(), 1u) << "each texture released the program it retained";
}

TEST_F(GxTexture2DTest, DataThatCannotBecomeATextureLeavesNone)
{
    const std::vector<uint8_t> pixels(64, 0);
    TextureRef texture = newTexture();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithData(pixels.data(), kGxTexturePixelFormatPVRTC4, 4, 4, GxSize(4, 4)));
    EXPECT_FALSE(texture->initWithData(pixels.data(), static_cast<GxTexturePixelFormat>(10), 4, 4, GxSize(4, 4)));
    EXPECT_FALSE(texture->initWithData(pixels.data(), kGxTexturePixelFormatRGBA8888, 0, 4, GxSize(0, 4)));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 3);
    // All three calls were turned down before a GL name was generated.
    EXPECT_EQ(glCallCount("glGenTextures"), 0);

    // GL itself refuses a texture wider than its limit: the name it gave is deleted again.
    const auto tooWide = static_cast<uint32_t>(GxConfiguration::getInstance()->getMaxTextureSize() + 1);
    testing::internal::CaptureStdout();
    // Null data reserves storage without reading a buffer, so no row of that width has to be
    // built.
    EXPECT_FALSE(texture->initWithData(nullptr, kGxTexturePixelFormatA8, tooWide, 1, GxSize(1, 1)));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(texture->getGLName(), 0u);
    // The count runs over the whole test: the three refusals above added nothing, so this single
    // name belongs to the wide texture and is matched by the one deletion.
    EXPECT_EQ(glCallCount("glGenTextures"), 1);
    EXPECT_EQ(glCallCount("glDeleteTextures"), 1);
    EXPECT_EQ(texture->getGLProgram(), nullptr);
}

TEST_F(GxTexture2DTest, ImagesAreConvertedToTheDefaultAlphaFormatAndDrawTheirPixels)
{
    const GxTexturePixelFormat formats[] = {kGxTexturePixelFormatRGBA8888, kGxTexturePixelFormatRGBA4444,
        kGxTexturePixelFormatRGB5A1, kGxTexturePixelFormatRGB565, kGxTexturePixelFormatRGB888, kGxTexturePixelFormatA8,
        kGxTexturePixelFormatI8, kGxTexturePixelFormatAI88};
    ImageRef image = rawImage(pictureRGBA(), kPictureWidth, kPictureHeight);
    for (GxTexturePixelFormat format : formats) {
        // Has to come before initWithImage, which takes the target format from this static
        // setting.
        GxTexture2D::setDefaultAlphaPixelFormat(format);
        TextureRef texture = newTexture();
        ASSERT_TRUE(texture->initWithImage(image.get())) << format;
        EXPECT_EQ(texture->getPixelFormat(), format);
        // The texture is exactly as large as the 3 x 2 picture, with no padding to a power of two,
        // so the content reaches the far edges.
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
        EXPECT_TRUE(texture->contentSizeInPixels().equals(GxSize(3, 2)));
        EXPECT_FALSE(texture->hasPremultipliedAlpha()) << "raw pixels are straight";
        // The expected pixels depend on the format, since the narrower ones lose precision or
        // whole channels.
        EXPECT_EQ(drawAndRead(texture->getGLName(), kPictureWidth, kPictureHeight), pictureAsDrawn(format)) << format;
    }
}

TEST_F(GxTexture2DTest, SixteenBitUploadKeepsThePremultipliedColoursOfAPng)
{
    PngSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.colourType = PNG_COLOR_TYPE_RGBA;
    // Alpha 0x80 is about one half, so premultiplying halves the colours: 0xFF becomes 0x80, 0x80
    // becomes 0x40 and 0x10 becomes 0x08.
    spec.samples = {0xFF, 0x80, 0x10, 0x80};
    const Bytes png = encodePng(spec);
    ImageRef image = newImage();
    ASSERT_TRUE(image->initWithMemory(png.data(), static_cast<int32_t>(png.size()), kGxImageFormatPNG, 0, 0, 8));

    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA4444);
    TextureRef texture = newTexture();
    ASSERT_TRUE(texture->initWithImage(image.get()));
    EXPECT_EQ(texture->getPixelFormat(), kGxTexturePixelFormatRGBA4444);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // Premultiplied (0x80, 0x40, 0x08, 0x80), cut to four bits per channel.
    EXPECT_EQ(drawAndRead(texture->getGLName(), 1, 1), (std::vector<Pixel>{{0x88, 0x44, 0x00, 0x88}}));
}

TEST_F(GxTexture2DTest, ImagesThatCannotBecomeTexturesAreRefusedBeforeGLIsAsked)
{
    const int32_t maxSize = GxConfiguration::getInstance()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    // One buffer serves both images, as a single row and a single column of maxSize + 1 pixels
    // hold the same number of bytes.
    const Bytes wideRow(static_cast<size_t>(maxSize + 1) * 4, 0xFF);
    ImageRef wide = rawImage(wideRow, maxSize + 1, 1);
    ImageRef tall = rawImage(wideRow, 1, maxSize + 1);
    ImageRef small = rawImage(pictureRGBA(), kPictureWidth, kPictureHeight);
    ImageRef empty = newImage();
    TextureRef texture = newTexture();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithImage(wide.get()));
    EXPECT_FALSE(texture->initWithImage(tall.get()));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    // The picture is 3 x 2, so a claimed height of 3 would ask for a row the image does not have.
    EXPECT_FALSE(texture->uploadImage(small.get(), 3, 3)) << "the size must be the image's";
    EXPECT_FALSE(texture->uploadImage(empty.get(), 0, 0));
    // Comes last because the setting is shared: set earlier, it could be the reason for the other
    // refusals.
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatPVRTC2);
    EXPECT_FALSE(texture->initWithImage(small.get())) << "images are never compressed";
    // Six refusals leave five log lines, so one of them is silent.
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 5);
    EXPECT_EQ(glCallCount("glGenTextures"), 0);
    EXPECT_EQ(texture->getGLName(), 0u);
}

TEST_F(GxTexture2DTest, TexturesMadeBeforeTheContextIsProbedReadTheLimitFromTheCurrentContext)
{
    // A context is current but nothing has probed it yet, as before the director gets its view.
    GxConfiguration::destroyInstance();
    ImageRef small = rawImage(pictureRGBA(), kPictureWidth, kPictureHeight);
    TextureRef texture = newTexture();
    // The image size is checked against the texture limit, so success here shows that the limit
    // was obtained without a separate probing step.
    EXPECT_TRUE(texture->initWithImage(small.get()));
    EXPECT_GT(GxConfiguration::getInstance()->getMaxTextureSize(), 0);
}

TEST_F(GxTexture2DTest, TextIsRenderedIntoAPremultipliedTextureOfItsBox)
{
    GxTextFormat format;
    format.fontName = "sans";
    format.fontSize = 24;
    // The fractions are cut off, giving a texture of 64 x 32.
    format.dimensions = GxSize(64.9f, 32.2f);
    format.horizontalAlignment = kTextHAlignLeft;
    format.verticalAlignment = kTextVAlignCenter;
    TextureRef texture = newTexture();
    ASSERT_TRUE(texture->initWithText("Hi", format));
    EXPECT_EQ(texture->getPixelsWide(), 64u);
    EXPECT_EQ(texture->getPixelsHigh(), 32u);
    EXPECT_EQ(texture->getPixelFormat(), kGxTexturePixelFormatRGBA8888);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    const std::vector<Pixel> drawn = drawAndRead(texture->getGLName(), 64, 32);
    const auto inked = std::count_if(drawn.begin(), drawn.end(), [](const Pixel& p) { return p[3] != 0; });
    EXPECT_GT(inked, 20) << "the letters are drawn";
    const auto rightHalfInked = std::count_if(drawn.begin(), drawn.end(), [&](const Pixel& p) {
        // The distance from the start of the vector is the pixel index, and its remainder by 64 is
        // the column. This works only because the lambda takes its pixel by reference: a copy
        // would have an unrelated address.
        return p[3] != 0 && (&p - drawn.data()) % 64 >= 40;
    });
    EXPECT_EQ(rightHalfInked, 0) << "left-aligned text keeps the right side clear";

    // Boxes from data that are no numbers measure the text; absurd ones are refused.
    format.dimensions = GxSize(std::nanf(""), -5.0f);
    TextureRef measured = newTexture();
    ASSERT_TRUE(measured->initWithText("Hi", format));
    // NaN and a negative side act like zero sides, so the box shrinks to the text and comes out
    // narrower than the 64 pixels used before.
    EXPECT_LT(measured->getPixelsWide(), 64u);
    format.dimensions = GxSize(1e30f, 32.0f);
    TextureRef huge = newTexture();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(huge->initWithText("Hi", format));
    // Ends the capture and drops its text, as the number of log lines is not checked here.
    testing::internal::GetCapturedStdout();

    format.verticalAlignment = static_cast<TextVAlign>(3);
    TextureRef refused = newTexture();
    EXPECT_FALSE(refused->initWithText("Hi", format));
    EXPECT_EQ(refused->getGLName(), 0u);
}

TEST_F(GxTexture2DTest, NearestFilteringReplacesBothFiltersOfATextureWithoutMipmaps)
{
    TextureRef texture = newTexture();
    ImageRef image = rawImage(pictureRGBA(), kPictureWidth, kPictureHeight);
    ASSERT_TRUE(texture->initWithImage(image.get()));
    // Linear is what the upload sets, so the values read after the switch must come from
    // useNearestFiltering.
    EXPECT_EQ(textureParameter(texture->getGLName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    texture->useNearestFiltering();
    EXPECT_EQ(textureParameter(texture->getGLName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(texture->getGLName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(GxTexture2DTest, ProgramIsRetainedUntilReplacedAndETCFilesAreRefused)
{
    GxGLProgram* colour = GxShaderCache::getInstance()->findProgram(kShaderPositionColor);
    {
        // The inner block ends the texture's life before the last count, which shows that its
        // destruction releases the program.
        TextureRef texture = newTexture();
        texture->setGLProgram(colour);
        // One reference belongs to the shader cache and one to the texture.
        EXPECT_EQ(colour->getReferenceCount(), 2u);
        texture->setGLProgram(colour);
        EXPECT_EQ(colour->getReferenceCount(), 2u) << "setting the same program keeps one reference";
    }
    EXPECT_EQ(colour->getReferenceCount(), 1u);

    // The file is written first, so a missing file is not the reason for the refusal.
    root.write("pictures/a.pkm", "PKM 10");
    TextureRef etc = newTexture();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(etc->initWithETCFile((root.path() + "pictures/a.pkm").c_str()));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(etc->getGLName(), 0u);
}

using GxTexture2DDirectorTest = DirectorFixture<TextureTest>;

TEST_F(GxTexture2DDirectorTest, ContentSizeInPointsIsThePixelSizeOverTheContentScaleFactor)
{
    TextureRef texture = newTexture();
    // The content is smaller than the texture, 200 x 100 inside 256 x 128, so the checks below
    // tell the content size from the storage size.
    ASSERT_TRUE(texture->initWithData(nullptr, kGxTexturePixelFormatA8, 256, 128, GxSize(200, 100)));
    EXPECT_TRUE(texture->getContentSize().equals(GxSize(200, 100)));
    // Changed after the texture was made: the size in points follows the current factor, 200 / 2 =
    // 100 and 100 / 2 = 50, while the size in pixels stays.
    m_director->setContentScaleFactor(2.0f);
    EXPECT_TRUE(texture->getContentSize().equals(GxSize(100, 50)));
    EXPECT_TRUE(texture->contentSizeInPixels().equals(GxSize(200, 100)));
}

}  // namespace
}  // namespace gx::test
