/*
 * Checks the conversion from RGBA8888 to each uploadable format on five fixed pixels, and the row
 * alignment chosen for uploads. The expected values are written out by hand in tables, so the
 * conversion is not compared with a copy of itself. Compressed targets must be refused and leave
 * an empty output.
 */
#include "engine/render/textures/gxTexturePixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace gx::test {
namespace {

// Bytes R, G, B, A of the pixels every conversion case starts from.
const std::vector<uint8_t> kSource = {
    0xFF, 0x80, 0x10, 0x80,  //
    0x12, 0x34, 0x56, 0x78,  //
    0x00, 0x00, 0x00, 0x00,  //
    0xFF, 0xFF, 0xFF, 0xFF,  //
    0x07, 0x03, 0xF8, 0x7F,  //
};
// Must stay the number of four-byte rows in kSource, since the conversions read that many pixels
// from it.
constexpr size_t kSourcePixels = 5;

// Copies the bytes into words in the host's byte order, the order in which GL reads 16-bit texels.
// An odd last byte would be dropped.
std::vector<uint16_t> words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> result(bytes.size() / 2);
    std::memcpy(result.data(), bytes.data(), result.size() * 2);
    return result;
}

TEST(gxTexturePixelsTest, SixteenBitConversionsPackTheTopBitsOfEachChannel)
{
    struct Case {
        GxTexturePixelFormat format;
        std::vector<uint16_t> expected;
    };
    // The first pixel, FF 80 10 80, becomes 31, 32 and 2 in RGB565, which pack to 0xFC02. Low bits
    // are cut, not rounded: alpha 0x7F gives a 0 bit in RGB5A1, so the last pixel ends as 0x003E.
    const Case cases[] = {
        {kGxTexturePixelFormatRGB565, {0xFC02, 0x11AA, 0x0000, 0xFFFF, 0x001F}},
        {kGxTexturePixelFormatRGBA4444, {0xF818, 0x1357, 0x0000, 0xFFFF, 0x00F7}},
        {kGxTexturePixelFormatRGB5A1, {0xFC05, 0x1194, 0x0000, 0xFFFF, 0x003E}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(convertFromRGBA8888(kSource.data(), kSourcePixels, c.format, &out)) << c.format;
        EXPECT_EQ(words(out), c.expected) << c.format;
    }
}

TEST(gxTexturePixelsTest, ByteConversionsKeepOrDropChannels)
{
    struct Case {
        GxTexturePixelFormat format;
        std::vector<uint8_t> expected;
    };
    // For the first pixel the luminance is (255 * 77 + 128 * 150 + 16 * 29) / 256 = 153.5, cut to
    // 0x99. AI88 stores luminance before alpha.
    const Case cases[] = {
        {kGxTexturePixelFormatRGBA8888, kSource},
        {kGxTexturePixelFormatRGB888,
            {0xFF, 0x80, 0x10, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x07, 0x03, 0xF8}},
        {kGxTexturePixelFormatA8, {0x80, 0x78, 0x00, 0xFF, 0x7F}},
        // Luminance by Rec. 601 weights (77, 150, 29) / 256.
        {kGxTexturePixelFormatI8, {0x99, 0x2D, 0x00, 0xFF, 0x1F}},
        {kGxTexturePixelFormatAI88, {0x99, 0x80, 0x2D, 0x78, 0x00, 0x00, 0xFF, 0xFF, 0x1F, 0x7F}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(convertFromRGBA8888(kSource.data(), kSourcePixels, c.format, &out)) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

TEST(gxTexturePixelsTest, CompressedTargetsAreNotConverted)
{
    for (GxTexturePixelFormat format : {kGxTexturePixelFormatPVRTC4, kGxTexturePixelFormatPVRTC2}) {
        // Filled beforehand, so the test shows that a refusal empties the output.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(convertFromRGBA8888(kSource.data(), kSourcePixels, format, &out)) << format;
        EXPECT_TRUE(out.empty()) << format;
        EXPECT_FALSE(isUploadablePixelFormat(format));
    }
}

TEST(gxTexturePixelsTest, RowsAreUnpackedWithTheLargestAlignmentThatDividesThem)
{
    struct Case {
        GxTexturePixelFormat format;
        uint64_t width;
        GLint alignment;
    };
    const Case cases[] = {
        {kGxTexturePixelFormatRGBA8888, 3, 4},  // 12 bytes
        {kGxTexturePixelFormatRGBA8888, 2, 8},  // 8 bytes
        {kGxTexturePixelFormatRGB565, 1, 2},    // 2 bytes
        {kGxTexturePixelFormatA8, 3, 1},        // 3 bytes
        {kGxTexturePixelFormatRGB888, 1, 1},    // 3 bytes: 24 bits per pixel in a row, not 32
        {kGxTexturePixelFormatRGB888, 4, 4},    // 12 bytes
        {kGxTexturePixelFormatAI88, 3, 2},      // 6 bytes
    };
    for (const Case& c : cases) {
        // GL expects each row to start at a multiple of the alignment, which can be 1, 2, 4 or 8.
        // A 3-byte row read with alignment 4 would skip a byte after each row, while 12 bytes
        // divide by 4 but not by 8.
        const uint64_t bytesPerRow = c.width * rowBitsPerPixel(c.format) / 8;
        EXPECT_EQ(unpackAlignmentForRow(bytesPerRow), c.alignment) << c.format << " x " << c.width;
    }
}

}  // namespace
}  // namespace gx::test
