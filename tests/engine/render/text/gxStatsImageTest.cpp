/*
 * Decodes the embedded strip of statistics glyphs and checks its layout by summing alpha over
 * blocks of pixels. The cells lie side by side from the left edge, and the tests look at where ink
 * is present or absent instead of comparing glyph shapes.
 */
#include "engine/render/text/gxStatsImage.h"

#include <gtest/gtest.h>

#include "engine/platform/image/GxImage.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxStatsImageTest = PoolTest;

// Sum of alpha over a block of the decoded strip.
int inkIn(const GxImage& image, int left, int top, int width, int height)
{
    // Pixels are four bytes with alpha at offset 3. An int is wide enough: even the whole strip at
    // full alpha gives 256 * 32 * 255 = 2088960. The block must lie inside the image.
    int ink = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            ink += image.getData()[(static_cast<size_t>(y) * image.getWidth() + static_cast<size_t>(x)) * 4 + 3];
        }
    }
    return ink;
}

TEST_F(GxStatsImageTest, EmbeddedStripDecodesWithInkInEveryCellAndNoneBeyond)
{
    ASSERT_GT(gxStatsImageSize(), 8u);
    GxImage image;
    ASSERT_TRUE(image.initWithMemory(gxStatsImageData(), static_cast<int32_t>(gxStatsImageSize()), kGxImageFormatOther,
        0, 0, 8));
    ASSERT_EQ(image.getWidth(), 256);
    ASSERT_EQ(image.getHeight(), 32);
    EXPECT_TRUE(image.hasAlpha());

    // Cells follow character codes, so the character of a cell is kStatsFirstCharacter plus its
    // index.
    for (int cell = 0; cell < kStatsGlyphCount; ++cell) {
        EXPECT_GT(inkIn(image, cell * kStatsGlyphWidth, 0, kStatsGlyphWidth, kStatsGlyphHeight), 0)
            << "cell " << cell << " ('" << static_cast<char>(kStatsFirstCharacter + cell) << "')";
    }
    const int usedWidth = kStatsGlyphCount * kStatsGlyphWidth;
    // Covers the full image height to the right of the last cell.
    EXPECT_EQ(inkIn(image, usedWidth, 0, image.getWidth() - usedWidth, image.getHeight()), 0);
}

TEST_F(GxStatsImageTest, CellsHoldTheDotTheSlashAndTheDigitsInOrder)
{
    GxImage image;
    ASSERT_TRUE(image.initWithMemory(gxStatsImageData(), static_cast<int32_t>(gxStatsImageSize()), kGxImageFormatOther,
        0, 0, 8));
    const int half = kStatsGlyphHeight / 2;
    // '.' sits on the baseline: nothing in the upper half of its cell.
    EXPECT_EQ(inkIn(image, 0, 0, kStatsGlyphWidth, half), 0);
    EXPECT_GT(inkIn(image, 0, half, kStatsGlyphWidth, half), 0);
    // '/' and every digit reach into both halves.
    for (int cell = 1; cell < kStatsGlyphCount; ++cell) {
        EXPECT_GT(inkIn(image, cell * kStatsGlyphWidth, 0, kStatsGlyphWidth, half), 0) << "cell " << cell;
        EXPECT_GT(inkIn(image, cell * kStatsGlyphWidth, half, kStatsGlyphWidth, half), 0) << "cell " << cell;
    }
    // '1' is narrower than '0': less ink.
    const int zero = inkIn(image, 2 * kStatsGlyphWidth, 0, kStatsGlyphWidth, kStatsGlyphHeight);
    // The dot and the slash take cells 0 and 1, so '0' is cell 2 and '1' is cell 3.
    const int one = inkIn(image, 3 * kStatsGlyphWidth, 0, kStatsGlyphWidth, kStatsGlyphHeight);
    EXPECT_LT(one, zero);
}

}  // namespace
}  // namespace gx::test
