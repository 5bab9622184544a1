// The bitmap font the build draws with tools/fontgen, read back through the engine's description
// parser and image decoder and compared with what FreeType says about the same font file.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/image/GxImage.h"
#include "engine/render/text/GxBMFontConfiguration.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

// What the build asked the generator for.
constexpr int kPixelSize = 24;
// Empty pixels on each side of a glyph, so a cell is two wider and two higher than its bitmap, and
// both offsets are one smaller.
constexpr int kPadding = 1;
constexpr uint32_t kFirstCharacter = 32;
// Both ends are included: 126 - 32 + 1 makes 95 characters.
constexpr uint32_t kLastCharacter = 126;

// The font file opened with FreeType at the generator's size.
class FreeTypeFace {
public:
    // The steps run in order and stop at the first that fails, so the face counts as ready only
    // when library, file and size all worked. Users check ready() before they touch the face.
    FreeTypeFace()
    {
        if (FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, GX_TEST_FONT_FILE, 0, &m_face) == 0 &&
            FT_Set_Pixel_Sizes(m_face, 0, kPixelSize) == 0) {
            m_ready = true;
        }
    }
    ~FreeTypeFace()
    {
        // The face goes before the library, because FT_Done_FreeType also destroys the faces still
        // open in it.
        if (m_face != nullptr) {
            FT_Done_Face(m_face);
        }
        if (m_library != nullptr) {
            FT_Done_FreeType(m_library);
        }
    }
    // A copy would hold the same handles and release them a second time.
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool ready() const { return m_ready; }
    FT_Face face() const { return m_face; }
    int kerning(uint32_t left, uint32_t right) const
    {
        FT_Vector amount{};
        FT_Get_Kerning(m_face, FT_Get_Char_Index(m_face, left), FT_Get_Char_Index(m_face, right), FT_KERNING_DEFAULT,
            &amount);
        // FreeType gives kerning in 64ths of a pixel, so -128 becomes -2. If the call fails, the
        // amount keeps its initial zero, which reads as no kerning.
        return static_cast<int>(amount.x >> 6);
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    bool m_ready = false;
};

class GeneratedBMFontTest : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        ASSERT_TRUE(m_freeType.ready()) << GX_TEST_FONT_FILE;
        m_font = new GxBMFontConfiguration();
        ::testing::internal::CaptureStdout();
        // Output is captured around the parse because a refused line is reported there and would
        // otherwise go unnoticed: the call can still return a set.
        m_set = m_font->initWithFntFile(GX_TEST_GENERATED_FONT);
        // Taken before the assertions, as a failing ASSERT leaves SetUp at once and would leave
        // the capture running.
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(m_set, nullptr) << GX_TEST_GENERATED_FONT;
        EXPECT_EQ(log, "") << "every line of the generated description is accepted";
    }
    void TearDown() override
    {
        gxSafeRelease(m_font);
        PoolTest::TearDown();
    }

    FreeTypeFace m_freeType;
    GxBMFontConfiguration* m_font = nullptr;
    const BMFontCharacterSet* m_set = nullptr;
};

TEST_F(GeneratedBMFontTest, LineMetricsAndAtlasNameMatchTheFont)
{
    const FT_Size_Metrics& metrics = m_freeType.face()->size->metrics;
    // Size metrics are in 64ths of a pixel as well; the shift leaves whole pixels.
    EXPECT_EQ(m_font->getLineHeight(), metrics.height >> 6);
    EXPECT_EQ(m_font->getPadding().left, kPadding);
    EXPECT_EQ(m_font->getPadding().top, kPadding);
    EXPECT_EQ(m_font->getPadding().right, kPadding);
    EXPECT_EQ(m_font->getPadding().bottom, kPadding);
    const std::string description = GX_TEST_GENERATED_FONT;
    // The atlas is expected beside its description. With no slash in the path, rfind gives npos,
    // adding 1 wraps it to 0, and the folder part is empty.
    EXPECT_EQ(m_font->getAtlasName(), description.substr(0, description.rfind('/') + 1) + "dejavu-sans-24.png");
    EXPECT_EQ(m_set->size(), kLastCharacter - kFirstCharacter + 1);
}

TEST_F(GeneratedBMFontTest, EveryGlyphHasFreeTypesMetricsAndItsInkInItsCell)
{
    GxImage atlas;
    ASSERT_TRUE(atlas.initWithFile(m_font->getAtlasName().c_str(), kGxImageFormatPNG));
    const FT_Face face = m_freeType.face();
    // The distance from the top of a line down to the baseline, in whole pixels.
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    for (uint32_t id = kFirstCharacter; id <= kLastCharacter; ++id) {
        const BMFontGlyph* glyph = m_font->glyphFor(id);
        ASSERT_NE(glyph, nullptr) << id;
        // Each load overwrites the face's one glyph slot, so everything read from the slot below
        // has to be used before the next turn of the loop.
        ASSERT_EQ(FT_Load_Char(face, id, FT_LOAD_RENDER), 0) << id;
        const FT_GlyphSlot slot = face->glyph;
        const int width = static_cast<int>(slot->bitmap.width);
        const int height = static_cast<int>(slot->bitmap.rows);
        EXPECT_EQ(glyph->rect.size.width, width + 2 * kPadding) << id;
        EXPECT_EQ(glyph->rect.size.height, height + 2 * kPadding) << id;
        EXPECT_EQ(glyph->xOffset, slot->bitmap_left - kPadding) << id;
        // FreeType measures the bitmap's top upwards from the baseline, the font downwards from
        // the line's top. With a base of 22, a bitmap top of 17 and padding 1 the offset is 4.
        EXPECT_EQ(glyph->yOffset, base - slot->bitmap_top - kPadding) << id;
        EXPECT_EQ(glyph->xAdvance, slot->advance.x >> 6) << id;

        // The cell lies in the atlas; its ink is FreeType's coverage, its padding ring is empty.
        const int x = static_cast<int>(glyph->rect.origin.x);
        const int y = static_cast<int>(glyph->rect.origin.y);
        ASSERT_LE(x + width + 2 * kPadding, atlas.getWidth()) << id;
        ASSERT_LE(y + height + 2 * kPadding, atlas.getHeight()) << id;
        int cellInk = 0;
        int bitmapInk = 0;
        for (int row = 0; row < height + 2 * kPadding; ++row) {
            for (int column = 0; column < width + 2 * kPadding; ++column) {
                const size_t at = (static_cast<size_t>(y + row) * atlas.getWidth() + static_cast<size_t>(x + column)) * 4;
                // Alpha is the last of the four bytes of a pixel, and it carries the glyph's
                // coverage.
                cellInk += atlas.getData()[at + 3];
            }
        }
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                // Rows are stepped by the pitch, since a FreeType bitmap row may take more bytes
                // than its width.
                bitmapInk += slot->bitmap.buffer[row * slot->bitmap.pitch + column];
            }
        }
        EXPECT_EQ(cellInk, bitmapInk) << id;
        // The space has no ink, and its cell is padding only; any other character of the range has
        // to show some.
        EXPECT_EQ(cellInk > 0, id != ' ') << id;
    }
}

TEST_F(GeneratedBMFontTest, KerningOfEveryPairIsFreeTypes)
{
    unsigned pairs = 0;
    for (uint32_t first = kFirstCharacter; first <= kLastCharacter; ++first) {
        for (uint32_t second = kFirstCharacter; second <= kLastCharacter; ++second) {
            const int expected = m_freeType.kerning(first, second);
            EXPECT_EQ(m_font->kerningAmount(first, second), expected) << first << ", " << second;
            // Counts the pairs, among 95 x 95 ordered ones, that FreeType really moves. The font's
            // own count has to equal it, so it may hold neither pairs with amount zero nor pairs
            // outside the range.
            pairs += expected != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(pairs, 0u) << "the font kerns some pairs";
    EXPECT_EQ(m_font->getKerningCount(), pairs);
}

}  // namespace
}  // namespace gx::test
