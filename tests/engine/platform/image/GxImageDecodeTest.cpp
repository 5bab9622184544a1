/*
 * Feeds encoded pictures to the image class and checks what comes out: sizes, flags and exact
 * pixels for good files, and a refusal with an empty image for bad ones. Small builder functions
 * either encode a picture through the test support library or write one byte by byte, then patch
 * single fields so that one known thing is wrong. The pictures go through initWithMemory, or
 * through the raw and WebP entry points, and the results are read back pixel by pixel. Refusals
 * are judged by captured standard output as well as by the return value, so each capture has to be
 * ended before the next begins. The PNG case table and the fixture list are shared by several
 * tests, which pick entries by position.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/image/GxImage.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

// Collects the pixels row by row from y = 0, left to right. The expected lists in the tests are
// written in that same order, so a decoder that delivered rows bottom-up would fail the
// comparison.
std::vector<Pixel> allPixels(const GxImage& image)
{
    std::vector<Pixel> pixels;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            pixels.push_back(pixelOf(image, x, y));
        }
    }
    return pixels;
}

// The state a refused image must be left in: no size, no buffer and no alpha flag, so nothing of a
// half-finished decode stays visible to the caller.
void expectEmpty(const GxImage& image)
{
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_FALSE(image.hasAlpha());
}

// Decoding must fail with exactly one log line and leave the image empty.
void expectRefused(const Bytes& bytes, size_t length, GxImageFormat format, const std::string& what)
{
    // A fresh image for each refusal, so the emptiness checked at the end cannot be spoilt by an
    // earlier decode.
    ImageRef image = newImage();
    ::testing::internal::CaptureStdout();
    // The width and height of 0 are placeholders: the container formats state their own size, and
    // only raw data depends on these two arguments.
    const bool decoded = image->initWithMemory(bytes.data(), static_cast<int32_t>(length), format, 0, 0, 8);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(decoded) << what;
    // The captured text goes into the failure message, because capturing has kept it off the
    // console.
    EXPECT_EQ(countLogLines(output), 1) << what << ": " << output;
    expectEmpty(*image);
}

TEST(GxImageRawTest, CopiesRawPixelsAsStraightOpaqueData)
{
    // 2 x 2 pixels of 4 bytes each make exactly 16 bytes, the smallest buffer this size can be
    // read from.
    const Bytes white(16, 0xFF);
    ImageRef image = newImage();
    ASSERT_TRUE(image->initWithRawData(white.data(), white.size(), 2, 2, 8));
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    EXPECT_EQ(allPixels(*image), std::vector<Pixel>(4, Pixel{255, 255, 255, 255}));

    ImageRef viaMemory = newImage();
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // The 16 is only recorded as the bit depth. The pixels are still taken as four single bytes: 1
    // x 2 x 4 = 8 bytes, which is the length passed.
    ASSERT_TRUE(viaMemory->initWithMemory(pixels.data(), 8, kGxImageFormatRawData, 1, 2, 16));
    EXPECT_EQ(viaMemory->getBitsPerComponent(), 16);
    EXPECT_EQ(allPixels(*viaMemory), (std::vector<Pixel>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
}

TEST(GxImageRawTest, RefusesSizesTheBufferOrTheFieldsCannotHold)
{
    const Bytes pixels(64, 0x80);
    struct Case {
        const char* what;
        int width;
        int height;
        size_t length;
    };
    // Each row breaks one rule. 2 x 2 needs 16 bytes, so 15 is one short, and 4 x 4 needs 64, so
    // 16 covers a single row. 65536 would become 0 if cut to 16 bits. 65535 x 65535 x 4 is
    // 17179344900, which wraps to -524284 in a signed 32-bit integer and would then pass a "not
    // more than 64" comparison.
    const Case cases[] = {
        {"zero width", 0, 2, 64},
        {"zero height", 2, 0, 64},
        {"negative width", -2, 2, 64},
        {"buffer one byte short", 2, 2, 15},
        {"buffer of one row only", 4, 4, 16},
        {"width beyond 16 bits", 65536, 1, 64},
        {"height beyond 16 bits", 1, 70000, 64},
        {"sides whose product overflows 32 bits", 65535, 65535, 64},
    };
    for (const Case& c : cases) {
        ImageRef image = newImage();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(image->initWithRawData(pixels.data(), c.length, c.width, c.height, 8)) << c.what;
        EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1) << c.what;
        expectEmpty(*image);
    }
    // One image takes five refusals in a row: null data, a zero length, a negative length, null
    // through the general entry point and null WebP data. Their log lines are captured and
    // dropped, so only the results and the final empty state count here.
    ImageRef image = newImage();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(image->initWithRawData(nullptr, 16, 2, 2, 8));
    EXPECT_FALSE(image->initWithMemory(pixels.data(), 0, kGxImageFormatPNG, 0, 0, 8));
    EXPECT_FALSE(image->initWithMemory(pixels.data(), -5, kGxImageFormatRawData, 2, 2, 8));
    EXPECT_FALSE(image->initWithMemory(nullptr, 16, kGxImageFormatRawData, 2, 2, 8));
    EXPECT_FALSE(image->initWithWebP(nullptr, 16));
    ::testing::internal::GetCapturedStdout();
    expectEmpty(*image);
}

// One PNG with the pixels it must decode to. The `premultiplied` flag is expected to be true
// exactly for the cases whose source carries transparency, whether as an alpha channel, a palette
// alpha or a transparent colour.
struct PngCase {
    const char* what;
    PngSpec spec;
    std::vector<Pixel> expected;
    bool premultiplied;
};

// The order of the cases matters. Other tests take entry 0 as the RGBA picture, entry 5 as the
// palette with alpha and the last entry as the interlaced one, so a new case belongs between entry
// 5 and the last.
std::vector<PngCase> pngCases()
{
    // In each spec the last three lists are the packed samples, the palette and the transparency
    // data. Premultiplying gives 200 x 128 / 255 = 100.4, stored as 100. At 2 bits, 0x70 is 01 11,
    // so the greys are 1 and 3 of 3: 85 and 255. At 1 bit, 0x40 is 0 then 1, the two palette
    // entries. A transparent colour is stored as 16-bit values, so 0, 1, 0, 2, 0, 3 means the
    // colour 1, 2, 3. The 16-bit sample 0xC8C8 comes down to 0xC8, which is 200.
    return {
        {"RGBA, half-transparent pixel premultiplied",
            {2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {200, 100, 50, 128, 10, 20, 30, 255}, {}, {}},
            {{100, 50, 25, 128}, {10, 20, 30, 255}}, true},
        {"RGB", {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 250, 251, 252}, {}, {}},
            {{1, 2, 3, 255}, {250, 251, 252, 255}}, false},
        {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7, 200}, {}, {}},
            {{7, 7, 7, 255}, {200, 200, 200, 255}}, false},
        {"grey at 2 bits", {2, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0x70}, {}, {}},
            {{85, 85, 85, 255}, {255, 255, 255, 255}}, false},
        {"grey with alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {100, 128, 255, 0}, {}, {}},
            {{50, 50, 50, 128}, {0, 0, 0, 0}}, true},
        {"palette with a half-transparent entry",
            {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1}, {255, 0, 0, 0, 0, 255}, {128}},
            {{128, 0, 0, 128}, {0, 0, 255, 255}}, true},
        {"opaque palette at 1 bit", {2, 1, PNG_COLOR_TYPE_PALETTE, 1, false, {0x40}, {10, 20, 30, 40, 50, 60}, {}},
            {{10, 20, 30, 255}, {40, 50, 60, 255}}, false},
        {"RGB with a transparent colour",
            {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 250, 251, 252}, {}, {0, 1, 0, 2, 0, 3}},
            {{0, 0, 0, 0}, {250, 251, 252, 255}}, true},
        {"RGBA at 16 bits",
            {2, 1, PNG_COLOR_TYPE_RGBA, 16, false,
                {0xC8, 0xC8, 0x64, 0x64, 0x32, 0x32, 0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x01, 0xFF, 0xFF}, {}, {}},
            {{100, 50, 25, 128}, {255, 0, 1, 255}}, true},
        {"grey at 16 bits", {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x80, 0x80, 0xFF, 0xFF}, {}, {}},
            {{128, 128, 128, 255}, {255, 255, 255, 255}}, false},
        {"interlaced RGB, rows from the top",
            {3, 3, PNG_COLOR_TYPE_RGB, 8, true,
                {10, 0, 0, 20, 0, 0, 30, 0, 0, 0, 40, 0, 0, 50, 0, 0, 60, 0, 0, 0, 70, 0, 0, 80, 0, 0, 90}, {}, {}},
            {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {0, 40, 0, 255}, {0, 50, 0, 255}, {0, 60, 0, 255},
                {0, 0, 70, 255}, {0, 0, 80, 255}, {0, 0, 90, 255}},
            false},
    };
}

TEST(GxImagePngTest, DecodesEveryColourTypeToRgba)
{
    for (const PngCase& c : pngCases()) {
        const Bytes png = encodePng(c.spec);
        ImageRef image = newImage();
        // An assertion rather than an expectation: once a picture fails to decode, the size and
        // pixel checks that follow would have nothing to look at.
        ASSERT_TRUE(image->initWithMemory(png.data(), static_cast<int32_t>(png.size()), kGxImageFormatPNG, 0, 0, 8))
            << c.what;
        EXPECT_EQ(image->getWidth(), c.spec.width) << c.what;
        EXPECT_EQ(image->getHeight(), c.spec.height) << c.what;
        EXPECT_EQ(image->getBitsPerComponent(), 8) << c.what;
        EXPECT_TRUE(image->hasAlpha()) << c.what;
        EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied) << c.what;
        EXPECT_EQ(allPixels(*image), c.expected) << c.what;
    }
}

// The format argument does not have to match the data for these four values: a PNG announced as
// JPEG or TIFF is still decoded as a PNG. Data of a container that is not supported is refused
// even under the catch-all format.
TEST(GxImagePngTest, PlatformFormatsRecogniseTheContainerFromTheBytes)
{
    const Bytes png = encodePng(pngCases()[0].spec);
    for (GxImageFormat format : {kGxImageFormatJPEG, kGxImageFormatPNG, kGxImageFormatTIFF, kGxImageFormatOther}) {
        ImageRef image = newImage();
        ASSERT_TRUE(image->initWithMemory(png.data(), static_cast<int32_t>(png.size()), format, 0, 0, 8)) << format;
        EXPECT_EQ(pixelOf(*image, 0, 0), (Pixel{100, 50, 25, 128}));
    }
    // The six signature bytes and the seven-byte screen descriptor of a 1 x 1 GIF: enough to be
    // recognised as GIF, with no picture behind them.
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    expectRefused(gif, gif.size(), kGxImageFormatOther, "GIF data");
}

// Builds tightly packed RGB samples, three bytes a pixel, with one colour above the middle row and
// the other below. With an odd height the extra row goes to the bottom colour, because height / 2
// rounds down.
Bytes twoToneRgb(int width, int height, const Pixel& top, const Pixel& bottom)
{
    Bytes samples;
    for (int y = 0; y < height; ++y) {
        const Pixel& colour = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            // The fourth component of the colour is left out, so callers pass 0 there; the 255
            // seen after decoding comes from the decoder.
            samples.insert(samples.end(), colour.begin(), colour.begin() + 3);
        }
    }
    return samples;
}

// Compares each component on its own within a tolerance, since JPEG is lossy and its colour
// conversion rounds even for flat areas.
void expectNear(const Pixel& actual, const Pixel& expected, int tolerance, const char* what)
{
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], tolerance) << what << " component " << c;
    }
}

TEST(GxImageJpegTest, DecodesColourAndGreyAsOpaqueStraightRgba)
{
    // Halves of 16 rows: each 16 × 16 block (one MCU with 2 × 2 chroma subsampling) is one colour.
    const Bytes colour = encodeJpeg(32, 32, 3, twoToneRgb(32, 32, {200, 30, 90, 0}, {20, 220, 120, 0}), 100);
    ImageRef image = newImage();
    ASSERT_TRUE(image->initWithMemory(colour.data(), static_cast<int32_t>(colour.size()), kGxImageFormatJPEG, 0, 0, 8));
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 32);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // Row 3 lies in the top half and row 28 in the bottom one, and the two columns fall in
    // different 16-pixel blocks, so both swapped rows and misplaced blocks would show.
    expectNear(pixelOf(*image, 5, 3), {200, 30, 90, 255}, 3, "top half");
    expectNear(pixelOf(*image, 30, 28), {20, 220, 120, 255}, 3, "bottom half");

    // A picture with a single component, passed with the catch-all format: the one grey value has
    // to be copied to red, green and blue, and the container has to be found from the bytes.
    const Bytes grey = encodeJpeg(8, 8, 1, Bytes(64, 77), 95);
    ImageRef greyImage = newImage();
    ASSERT_TRUE(greyImage->initWithMemory(grey.data(), static_cast<int32_t>(grey.size()), kGxImageFormatOther, 0, 0, 8));
    expectNear(pixelOf(*greyImage, 4, 4), {77, 77, 77, 255}, 2, "grey");
}

TEST(GxImageJpegTest, DecodesProgressiveFilesUpToAScanLimit)
{
    // The same picture as in the baseline test, stored in several scans, so the same pixels and
    // tolerances apply.
    const Bytes colour = encodeJpeg(32, 32, 3, twoToneRgb(32, 32, {200, 30, 90, 0}, {20, 220, 120, 0}), 100,
        JpegScans::kProgressive);
    ImageRef image = newImage();
    ASSERT_TRUE(image->initWithMemory(colour.data(), static_cast<int32_t>(colour.size()), kGxImageFormatJPEG, 0, 0, 8));
    expectNear(pixelOf(*image, 5, 3), {200, 30, 90, 255}, 3, "top half");
    expectNear(pixelOf(*image, 30, 28), {20, 220, 120, 255}, 3, "bottom half");

    // Each scan is a pass over the whole image: a file of hundreds is refused.
    const Bytes manyScans = encodeJpeg(8, 8, 1, Bytes(64, 77), 95, JpegScans::kManyScans);
    expectRefused(manyScans, manyScans.size(), kGxImageFormatJPEG, "316 scans");
}

// A progressive JPEG written by hand (`side` a multiple of 64): `side` x `side` pixels of three components each sampled 1 x 1,
// a DC scan of each whose blocks all hold 0 (a code of one bit each), so every pixel is grey 128.
Bytes progressiveGreyJpeg(uint16_t side)
{
    // Appends one JPEG segment. Its big-endian length counts its own two bytes but not the marker,
    // so the 65-byte quantisation body is written with the length 67, as 0x00 0x43.
    const auto segment = [](Bytes& jpeg, uint8_t marker, const Bytes& body) {
        const size_t length = body.size() + 2;
        jpeg.insert(jpeg.end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        jpeg.insert(jpeg.end(), body.begin(), body.end());
    };
    Bytes jpeg = {0xFF, 0xD8};
    // One byte for the precision and table number, both 0, followed by 64 divisors of 1.
    Bytes quantisation(65, 1);
    quantisation[0] = 0;
    segment(jpeg, 0xDB, quantisation);
    const auto high = static_cast<uint8_t>(side >> 8);
    const auto low = static_cast<uint8_t>(side);
    // The progressive frame header: 8 bits a sample, height, width, then three components numbered
    // 1 to 3, each with 1 x 1 sampling and quantisation table 0. Height comes before width in a
    // JPEG, which makes no difference for a square.
    segment(jpeg, 0xC2, {8, high, low, high, low, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    // One byte for the table class and number, 16 counts of codes by length, and one symbol: 1 +
    // 16 + 1 = 18. Setting byte 1 declares a single code of length one, and its symbol is 0,
    // meaning "no change in the DC value".
    Bytes huffman(18, 0);
    huffman[1] = 1;
    segment(jpeg, 0xC4, huffman);
    // Each 8 x 8 block costs one zero bit in each scan. For a side of 2048 that is 256 x 256 =
    // 65536 blocks, or 8192 bytes for each of the three scans. Since the scan data is all zeros,
    // it contains no 0xFF that would need an escape byte.
    const size_t blocks = static_cast<size_t>(side / 8) * (side / 8);
    for (uint8_t component = 1; component <= 3; ++component) {
        // A scan of one component with spectral range 0 to 0, so it carries DC values only. A DC
        // of 0 is the middle of the sample range, which decodes to 128.
        segment(jpeg, 0xDA, {1, component, 0, 0, 0, 0});
        jpeg.insert(jpeg.end(), (blocks + 7) / 8, 0);
    }
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// Every scan of a progressive file is decoded into coefficients of the whole picture before a row
// comes out, 2 bytes for each sample: three full components of 4096 x 4096 took 96 MiB from 98 KB.
TEST(GxImageJpegTest, ProgressiveFilesAreDecodedInAtMost64MiBOfCoefficients)
{
    // The coefficients take side x side x 3 components x 2 bytes. A side of 3200 needs 61440000
    // bytes, under the limit of 67108864, while 3392 needs 69033984 and is refused. Keep both
    // neighbours when the limit changes, because they pin it from each side.
    const struct {
        uint16_t side;
        bool read;
    } cases[] = {
        {2048, true},
        {3200, true},
        {3392, false},
        {4096, false},
    };
    for (const auto& c : cases) {
        const Bytes jpeg = progressiveGreyJpeg(c.side);
        if (!c.read) {
            ImageRef image = newImage();
            ::testing::internal::CaptureStdout();
            EXPECT_FALSE(
                image->initWithMemory(jpeg.data(), static_cast<int32_t>(jpeg.size()), kGxImageFormatJPEG, 0, 0, 8))
                << c.side;
            // The whole message is compared, so a refusal for another reason, such as a malformed
            // stream, cannot pass for the memory limit.
            EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                "gx: JPEG image refused: its decoder would hold more than 67108864 bytes\n") << c.side;
            expectEmpty(*image);
            continue;
        }
        ImageRef image = newImage();
        ASSERT_TRUE(image->initWithMemory(jpeg.data(), static_cast<int32_t>(jpeg.size()), kGxImageFormatJPEG, 0, 0, 8))
            << c.side;
        EXPECT_EQ(image->getWidth(), c.side);
        EXPECT_EQ(image->getHeight(), c.side);
        // The last pixel belongs to the last block of each scan, so it is right only if the whole
        // stream was consumed. Luma and both chroma values of 128 convert to plain grey.
        expectNear(pixelOf(*image, c.side - 1, c.side - 1), {128, 128, 128, 255}, 1, "last pixel");
    }
}

// One TIFF of 2 x 2 pixels with its expected result. `samples` holds four bytes a pixel when
// `alpha` names a kind of alpha and three when it is kNone.
struct TiffCase {
    const char* what;
    TiffAlpha alpha;
    bool lzw;
    Bytes samples;
    std::vector<Pixel> expected;
    bool premultiplied;
};

TEST(GxImageTiffTest, DecodesRowsFromTheTopWithPremultipliedAlpha)
{
    // The first two cases must end in the same pixels: unassociated colours are multiplied by
    // alpha, so 255 at alpha 64 becomes 64, while associated ones already are and must not be
    // multiplied again. The two RGB cases differ only in compression.
    const TiffCase cases[] = {
        {"unassociated alpha is premultiplied", TiffAlpha::kUnassociated, false,
            {200, 100, 50, 128, 10, 20, 30, 255, 0, 0, 255, 255, 255, 255, 255, 64},
            {{100, 50, 25, 128}, {10, 20, 30, 255}, {0, 0, 255, 255}, {64, 64, 64, 64}}, true},
        {"associated alpha is kept", TiffAlpha::kAssociated, false,
            {100, 50, 25, 128, 10, 20, 30, 255, 0, 0, 255, 255, 64, 64, 64, 64},
            {{100, 50, 25, 128}, {10, 20, 30, 255}, {0, 0, 255, 255}, {64, 64, 64, 64}}, true},
        {"RGB", TiffAlpha::kNone, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}}, false},
        {"RGB, LZW", TiffAlpha::kNone, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}}, false},
    };
    for (const TiffCase& c : cases) {
        const Bytes tiff = encodeTiff(2, 2, c.alpha, c.samples, c.lzw);
        ImageRef image = newImage();
        ASSERT_TRUE(image->initWithMemory(tiff.data(), static_cast<int32_t>(tiff.size()), kGxImageFormatTIFF, 0, 0, 8))
            << c.what;
        EXPECT_EQ(image->getWidth(), 2) << c.what;
        EXPECT_EQ(image->getHeight(), 2) << c.what;
        EXPECT_TRUE(image->hasAlpha()) << c.what;
        EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied) << c.what;
        EXPECT_EQ(allPixels(*image), c.expected) << c.what;
    }
}

// Unlike PNG and TIFF, WebP pixels stay straight: 200 at alpha 128 remains 200, and the image has
// to say so through its premultiplied flag.
TEST(GxImageWebPTest, DecodesToStraightRgba)
{
    const Bytes rgba = {200, 100, 50, 128, 10, 20, 30, 255, 0, 0, 255, 255, 255, 255, 255, 64};
    const Bytes webp = encodeWebPLossless(2, 2, rgba);
    // Runs the dedicated WebP entry point and the general one over the same bytes, which must give
    // the same image.
    for (bool viaMemory : {false, true}) {
        ImageRef image = newImage();
        const auto length = static_cast<int32_t>(webp.size());
        ASSERT_TRUE(viaMemory ? image->initWithMemory(webp.data(), length, kGxImageFormatWebP, 0, 0, 8)
                              : image->initWithWebP(webp.data(), length));
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_FALSE(image->isPremultipliedAlpha());
        EXPECT_EQ(allPixels(*image),
            (std::vector<Pixel>{{200, 100, 50, 128}, {10, 20, 30, 255}, {0, 0, 255, 255}, {255, 255, 255, 64}}));
    }
}

// A named, encoded file and the format it is announced as. It serves for intact files to be cut up
// as well as for files that are already damaged.
struct Fixture {
    const char* what;
    Bytes bytes;
    GxImageFormat format;
};

// Intact files covering the decoders and their main variants. The pictures are kept tiny because
// the truncation test decodes each file once for every possible shorter length.
std::vector<Fixture> allFixtures()
{
    std::vector<PngCase> png = pngCases();
    const Bytes rgbSamples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes rgbaSamples = {200, 100, 50, 128, 10, 20, 30, 255, 0, 0, 255, 255, 255, 255, 255, 64};
    return {
        {"PNG RGBA", encodePng(png[0].spec), kGxImageFormatPNG},
        {"PNG palette", encodePng(png[5].spec), kGxImageFormatPNG},
        {"PNG interlaced", encodePng(png.back().spec), kGxImageFormatPNG},
        {"JPEG", encodeJpeg(16, 16, 3, twoToneRgb(16, 16, {200, 30, 90, 0}, {20, 220, 120, 0}), 90),
            kGxImageFormatJPEG},
        {"TIFF", encodeTiff(2, 2, TiffAlpha::kUnassociated, rgbaSamples, false), kGxImageFormatTIFF},
        {"TIFF LZW", encodeTiff(2, 2, TiffAlpha::kNone, rgbSamples, true), kGxImageFormatTIFF},
        {"WebP", encodeWebPLossless(2, 2, rgbaSamples), kGxImageFormatWebP},
    };
}

TEST(GxImageDamageTest, EveryTruncationOfEveryFixtureIsRefused)
{
    for (const Fixture& fixture : allFixtures()) {
        // Guards the loop below: an encoder that returned nothing would give no lengths to try,
        // and the test would pass without checking anything.
        ASSERT_GT(fixture.bytes.size(), 8u) << fixture.what;
        // Lengths run from 1 to one less than the full size. Even a file missing only its last
        // byte has to be refused rather than returned as a partial picture.
        for (size_t length = 1; length < fixture.bytes.size(); ++length) {
            // A copy of exactly `length` bytes, so reading past the cut is a sanitizer error.
            const Bytes cut(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<long>(length));
            expectRefused(cut, cut.size(), fixture.format, std::string(fixture.what) + " cut to " + std::to_string(length));
        }
    }
}

// Returns the index of the 0xFF of the first matching marker. It scans plain bytes and does not
// walk the segments. When nothing matches it records a failure and returns 0, so the caller still
// runs on to its end.
size_t findMarker(const Bytes& bytes, uint8_t marker)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == marker) {
            return i;
        }
    }
    ADD_FAILURE() << "marker not found";
    return 0;
}

// Rewrites the IHDR width and height of a PNG and fixes its CRC, so only the values are wrong.
Bytes pngWithSize(uint32_t width, uint32_t height)
{
    // A PNG starts with 8 signature bytes, 4 length bytes and the chunk type at 12, so the width
    // is at 16, the height at 20 and the checksum at 29.
    Bytes png = encodePng(pngCases()[0].spec);
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12, 17 in all. It has to
    // be computed after both sizes are written, or the file would be refused for its checksum
    // instead of its size.
    putBigEndian32(png, 29, pngChunkCrc(png.data() + 12, 17));
    return png;
}

// Only the frame header changes; the compressed data still describes 16 x 16 pixels.
Bytes jpegWithSize(uint16_t width, uint16_t height)
{
    Bytes jpeg = encodeJpeg(16, 16, 3, twoToneRgb(16, 16, {1, 2, 3, 0}, {4, 5, 6, 0}), 90);
    const size_t frame = findMarker(jpeg, 0xC0);
    // From the marker, two bytes of marker, two of length and one of precision come first, so the
    // height sits at +5 and the width at +7, high byte first. 5000 is written as 0x13, 0x88.
    jpeg[frame + 5] = static_cast<uint8_t>(height >> 8);
    jpeg[frame + 6] = static_cast<uint8_t>(height);
    jpeg[frame + 7] = static_cast<uint8_t>(width >> 8);
    jpeg[frame + 8] = static_cast<uint8_t>(width);
    return jpeg;
}

// Sets a tag of the first directory of a little-endian TIFF to a LONG value.
Bytes tiffWithTag(uint16_t tag, uint32_t value)
{
    Bytes tiff = encodeTiff(2, 2, TiffAlpha::kNone, Bytes(12, 9), false);
    // The header holds the directory's offset in bytes 4 to 7, low byte first. The top byte is
    // made unsigned before the shift, so a large value cannot run into the sign bit of an int.
    const uint32_t directory = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | static_cast<uint32_t>(tiff[7]) << 24;
    const uint16_t entries = static_cast<uint16_t>(tiff[directory] | tiff[directory + 1] << 8);
    for (uint16_t i = 0; i < entries; ++i) {
        // A directory is a two-byte count followed by entries of 12 bytes each.
        const size_t entry = directory + 2 + i * 12u;
        if ((tiff[entry] | tiff[entry + 1] << 8) == tag) {
            // Everything after the two tag bytes is replaced: type 4 (LONG), a count of 1 and the
            // value. 70000 is 0x00011170 and goes in as 0x70, 0x11, 0x01, 0x00. Changing the type
            // too lets a field stored as a 16-bit SHORT hold such a value.
            const uint8_t longValue[] = {4, 0, 1, 0, 0, 0, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
            std::copy(std::begin(longValue), std::end(longValue), tiff.begin() + static_cast<long>(entry + 2));
            return tiff;
        }
    }
    ADD_FAILURE() << "tag " << tag << " not found";
    return tiff;
}

// A lossless WebP whose header states another size (14 bits each, stored minus one).
Bytes webpWithSize(uint32_t width, uint32_t height)
{
    Bytes webp = encodeWebPLossless(2, 2, Bytes(16, 200));
    // Width minus one takes bits 0 to 13, height minus one bits 14 to 27, and bit 28 is the alpha
    // hint. 5000 x 5000 gives 0x14E1D387, stored from byte 21 as 0x87, 0xD3, 0xE1, 0x14. Sizes
    // have to stay within 1 to 16384, or one field would spill into the next.
    const uint32_t bits = (width - 1) | (height - 1) << 14 | 1u << 28;
    webp[21] = static_cast<uint8_t>(bits);
    webp[22] = static_cast<uint8_t>(bits >> 8);
    webp[23] = static_cast<uint8_t>(bits >> 16);
    webp[24] = static_cast<uint8_t>(bits >> 24);
    return webp;
}

TEST(GxImageDamageTest, CorruptOrOversizedHeadersAreRefused)
{
    Bytes pngBadCrc = encodePng(pngCases()[0].spec);
    // Byte 19 is the low byte of the width, turning 2 into 3. The checksum is left as it was, so
    // the mismatch is what gives the file away.
    pngBadCrc[19] ^= 0x01;
    Bytes pngBadDepth = pngWithSize(2, 1);
    pngBadDepth[24] = 3;
    // Byte 24 is the bit depth. The checksum is renewed after the change, so the depth of 3 is the
    // only thing wrong.
    putBigEndian32(pngBadDepth, 29, pngChunkCrc(pngBadDepth.data() + 12, 17));
    Bytes jpegNoTables = jpegWithSize(16, 16);
    // Turns the first quantisation table segment into a comment segment. Its length stays valid,
    // so a decoder steps over it and then finds the tables missing.
    jpegNoTables[findMarker(jpegNoTables, 0xDB) + 1] = 0xFE;
    Bytes tiffBadDirectory = encodeTiff(2, 2, TiffAlpha::kNone, Bytes(12, 9), false);
    // The helper writes big-endian into a little-endian file, so the offset is read back as
    // 0xF0FFFF00. Either reading lies far beyond the end of this small file.
    putBigEndian32(tiffBadDirectory, 4, 0x00FFFFF0);
    Bytes webpBadFourcc = encodeWebPLossless(2, 2, Bytes(16, 200));
    webpBadFourcc[8] = 'X';

    // Each side of the 5000 x 5000 headers fits in 16 bits, so only the check on the product, 25
    // million pixels, can refuse them. 70000 is a width that PNG and TIFF can state but a 16-bit
    // field cannot hold.
    const Fixture cases[] = {
        {"PNG header CRC mismatch", pngBadCrc, kGxImageFormatPNG},
        {"PNG bit depth 3", pngBadDepth, kGxImageFormatPNG},
        {"PNG width beyond 16 bits", pngWithSize(70000, 1), kGxImageFormatPNG},
        {"PNG above the pixel limit", pngWithSize(5000, 5000), kGxImageFormatPNG},
        {"PNG of zero height", pngWithSize(2, 0), kGxImageFormatPNG},
        {"JPEG above the pixel limit", jpegWithSize(5000, 5000), kGxImageFormatJPEG},
        {"JPEG of zero height", jpegWithSize(16, 0), kGxImageFormatJPEG},
        {"JPEG without quantisation tables", jpegNoTables, kGxImageFormatJPEG},
        {"TIFF directory past the end", tiffBadDirectory, kGxImageFormatTIFF},
        {"TIFF width beyond 16 bits", tiffWithTag(256, 70000), kGxImageFormatTIFF},
        {"TIFF strip past the end", tiffWithTag(273, 0x7FFFFFF0), kGxImageFormatTIFF},
        {"WebP above the pixel limit", webpWithSize(5000, 5000), kGxImageFormatWebP},
        {"WebP without its signature", webpBadFourcc, kGxImageFormatWebP},
    };
    for (const Fixture& c : cases) {
        expectRefused(c.bytes, c.bytes.size(), c.format, c.what);
    }
}

// The tags of a one-strip TIFF written by hand, so a test can state the layout it is about.
enum TiffTagId : uint16_t {
    kTiffImageWidth = 256,
    kTiffImageLength = 257,
    kTiffBitsPerSample = 258,
    kTiffCompression = 259,
    kTiffPhotometric = 262,
    kTiffStripOffsets = 273,
    kTiffSamplesPerPixel = 277,
    kTiffRowsPerStrip = 278,
    kTiffStripByteCounts = 279,
};
enum TiffType : uint16_t { kTiffShort = 3, kTiffLong = 4 };
// The strip is written directly behind the header, so this is also the value the tests give for
// kTiffStripOffsets.
constexpr uint32_t kTiffHeaderSize = 8;

// One directory entry with a single value. A kTiffShort value is written as 16 bits, so anything
// above 65535 has to be given as kTiffLong.
struct TiffTag {
    TiffTagId tag;
    TiffType type;
    uint32_t value;
};

// Appends the lowest `size` bytes of the value, low byte first: 273 in two bytes becomes 0x11,
// 0x01. A size of 0 appends nothing, and sizes above 4 would shift beyond the value's width.
void appendLittleEndian(Bytes& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A little-endian TIFF: the header, the strip's bytes right after it, then one directory of the
// tags in the order given (each a single value held in its entry).
Bytes tiffFromTags(const std::vector<TiffTag>& tags, const Bytes& strip)
{
    Bytes tiff = {'I', 'I', 42, 0};
    // The directory follows the strip, so a 16-byte strip puts it at offset 24.
    appendLittleEndian(tiff, kTiffHeaderSize + static_cast<uint32_t>(strip.size()), 4);
    tiff.insert(tiff.end(), strip.begin(), strip.end());
    appendLittleEndian(tiff, static_cast<uint32_t>(tags.size()), 2);
    for (const TiffTag& entry : tags) {
        appendLittleEndian(tiff, entry.tag, 2);
        appendLittleEndian(tiff, entry.type, 2);
        appendLittleEndian(tiff, 1, 4);
        appendLittleEndian(tiff, entry.value, entry.type == kTiffShort ? 2 : 4);
        // Pads a SHORT to the four-byte value field; a LONG already fills it. Each entry thus
        // takes 2 + 2 + 4 + 4 = 12 bytes, which readers rely on to find the next one.
        appendLittleEndian(tiff, 0, entry.type == kTiffShort ? 2 : 0);
    }
    // An offset of 0 for the next directory ends the chain, so the file holds one picture.
    appendLittleEndian(tiff, 0, 4);
    return tiff;
}

// libtiff reads a compressed strip into a buffer of its own through the decoder's reads and clears
// what a short read left of it. A strip whose byte count runs past the end of the file must be
// refused without a write before or after that buffer (which the sanitizers would report).
TEST(GxImageDamageTest, ACompressedStripRunningPastTheEndIsRefused)
{
    // The file is 138 bytes long in each case: 8 of header, 16 of strip and 114 of directory. A
    // stated count of 5000 therefore runs well past the end.
    const struct {
        const char* what;
        uint16_t compression;
        uint32_t byteCount;
    } cases[] = {
        {"LZW", 5, 5000},
        {"Deflate", 8, 5000},
        {"PackBits", 32773, 5000},
        {"a scheme libtiff does not know", 54529, 5000},
        {"LZW, a count above 1 MiB that libtiff cuts down first", 5, 2000000},
    };
    const Bytes strip(16, 0x80);
    for (const auto& c : cases) {
        const Bytes tiff = tiffFromTags({{kTiffImageWidth, kTiffShort, 8}, {kTiffImageLength, kTiffShort, 1},
                                            {kTiffBitsPerSample, kTiffShort, 8}, {kTiffCompression, kTiffShort, c.compression},
                                            {kTiffPhotometric, kTiffShort, 1}, {kTiffStripOffsets, kTiffLong, kTiffHeaderSize},
                                            {kTiffSamplesPerPixel, kTiffShort, 1}, {kTiffRowsPerStrip, kTiffShort, 1},
                                            {kTiffStripByteCounts, kTiffLong, c.byteCount}},
            strip);
        expectRefused(tiff, tiff.size(), kGxImageFormatTIFF, c.what);
    }
}

// libjpeg decodes a progressive JPEG strip into coefficients of the whole strip, 2 bytes a sample,
// beside the strip's buffer: one strip of 4096 x 4096 RGB took 48 MiB and 96 MiB from 98 KB.
TEST(GxImageDamageTest, JpegStripsOfMoreThan16MiBAreRefused)
{
    // A strip takes side x side x 3 bytes: 2304 gives 15925248, under the limit of 16777216, and
    // 2432 gives 17743872, over it. The stated refusal sizes are these same products.
    const struct {
        uint16_t side;
        // The bytes of a refused strip; 0 for one that is read.
        uint32_t refusedStripBytes;
    } cases[] = {
        {2048, 0},
        {2304, 0},
        {2432, 17743872},
        {4096, 50331648},
    };
    for (const auto& c : cases) {
        // The JPEG is stored whole, with its own tables, as the single strip. Photometric 2 makes
        // the three components plain RGB, and since all of them are 128 the pixel is the same grey
        // as in the JPEG test.
        const Bytes jpeg = progressiveGreyJpeg(c.side);
        const Bytes tiff = tiffFromTags({{kTiffImageWidth, kTiffShort, c.side}, {kTiffImageLength, kTiffShort, c.side},
                                            {kTiffBitsPerSample, kTiffShort, 8}, {kTiffCompression, kTiffShort, 7},
                                            {kTiffPhotometric, kTiffShort, 2}, {kTiffStripOffsets, kTiffLong, kTiffHeaderSize},
                                            {kTiffSamplesPerPixel, kTiffShort, 3}, {kTiffRowsPerStrip, kTiffShort, c.side},
                                            {kTiffStripByteCounts, kTiffLong, static_cast<uint32_t>(jpeg.size())}},
            jpeg);
        ImageRef image = newImage();
        ::testing::internal::CaptureStdout();
        const bool decoded =
            image->initWithMemory(tiff.data(), static_cast<int32_t>(tiff.size()), kGxImageFormatTIFF, 0, 0, 8);
        // The capture is ended before either branch is taken, so `continue` cannot leave it open
        // for the next side.
        const std::string log = ::testing::internal::GetCapturedStdout();
        if (c.refusedStripBytes != 0) {
            EXPECT_FALSE(decoded) << c.side;
            EXPECT_EQ(log, "gx: TIFF image refused: a JPEG strip of " + std::to_string(c.refusedStripBytes) +
                               " bytes, more than 16777216\n")
                << c.side;
            continue;
        }
        ASSERT_TRUE(decoded) << c.side << ": " << log;
        EXPECT_EQ(image->getWidth(), c.side);
        expectNear(pixelOf(*image, c.side - 1, c.side - 1), {128, 128, 128, 255}, 1, "last pixel");
    }
}

// A JBIG strip's header (its "BIH"): one plane, the stated width and height, one stripe of the
// whole height, no options.
Bytes jbigHeader(uint32_t width, uint32_t height)
{
    Bytes header = {0, 0, 1, 0};
    // The three sizes are written high byte first, so 65536 becomes 0x00, 0x01, 0x00, 0x00. With
    // the four bytes before and after them the header is 20 bytes long, the strip byte count
    // stated by its caller.
    for (uint32_t value : {width, height, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    header.insert(header.end(), {0, 0, 0, 0});
    return header;
}

// Only the compressions of baseline TIFF and the common extensions are read. The others' codecs
// trust the sizes in their own headers: libjbig allocated the 8 TiB a JBIG strip's header asked for.
TEST(GxImageDamageTest, TiffCompressionsOutsideTheCommonOnesAreRefused)
{
    const Bytes rgb(2 * 2 * 3, 90);
    // The tags state a modest 16 x 16 picture and only the strip's own header claims 65536 x
    // 65536. A check of the tagged size would let it through, so the compression itself has to be
    // the reason to refuse.
    const Bytes jbig = tiffFromTags({{kTiffImageWidth, kTiffShort, 16}, {kTiffImageLength, kTiffShort, 16},
                                        {kTiffBitsPerSample, kTiffShort, 1}, {kTiffCompression, kTiffShort, 34661},
                                        {kTiffPhotometric, kTiffShort, 1}, {kTiffStripOffsets, kTiffLong, kTiffHeaderSize},
                                        {kTiffSamplesPerPixel, kTiffShort, 1}, {kTiffRowsPerStrip, kTiffShort, 16},
                                        {kTiffStripByteCounts, kTiffLong, 20}},
        jbigHeader(65536, 65536));
    // The LZMA picture is intact, which shows that the refusal depends on the compression and not
    // on damage.
    const Fixture refused[] = {
        {"JBIG whose header states 65536 x 65536 pixels", jbig, kGxImageFormatTIFF},
        {"a whole LZMA picture", encodeTiffCompressed(2, 2, TiffAlpha::kNone, rgb, 34925), kGxImageFormatTIFF},
    };
    for (const Fixture& c : refused) {
        expectRefused(c.bytes, c.bytes.size(), c.format, c.what);
    }
    // The counterpart to the refusals: Deflate and PackBits pictures of the same pixels must still
    // decode, so the list of accepted compressions cannot shrink unnoticed.
    const Fixture read[] = {
        {"Deflate", encodeTiffCompressed(2, 2, TiffAlpha::kNone, rgb, 8), kGxImageFormatTIFF},
        {"PackBits", encodeTiffCompressed(2, 2, TiffAlpha::kNone, rgb, 32773), kGxImageFormatTIFF},
    };
    for (const Fixture& c : read) {
        ImageRef image = newImage();
        ASSERT_TRUE(image->initWithMemory(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.format, 0, 0, 8))
            << c.what;
        EXPECT_EQ(pixelOf(*image, 1, 1), (Pixel{90, 90, 90, 255})) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
