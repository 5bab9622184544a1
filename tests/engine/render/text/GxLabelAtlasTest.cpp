/*
 * Checks a fixed-cell character-map label from its quad data down to the drawn pixels. A texture
 * goes into initWithTexture with a cell size and a first character, and the tests read back what
 * the label derives: texture coordinates, positions, content size and atlas capacity. Later tests
 * change the text with setString, including null and over-long input, and two tests render over
 * black and compare the surface with the source colours. The label is built under the director's
 * content scale factor, so a test that changes the factor does so before making its labels and
 * puts it back afterwards.
 */
#include "engine/render/text/GxLabelAtlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/DrawnTextureSupport.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

using LabelRef = std::unique_ptr<GxLabelAtlas, ReleaseObject>;

// The expected edges are exact binary fractions, so this only absorbs rounding in the label's own
// division. Near 12, the largest value compared, neighbouring floats lie about 9.5e-7 apart, so
// one step is still accepted there.
constexpr float kAtlasTolerance = 1e-6f;

class GxLabelAtlasTest : public LayerTest {
protected:
    // A label over the statistics strip, as the director makes them.
    static LabelRef statsLabel(GxTexture2D* strip, const char* text, bool inPixels = true)
    {
        LabelRef label(new GxLabelAtlas());
        // The unit has to be chosen before initWithTexture, because the scale test reads the quads
        // straight after it with no further layout call.
        label->setMeasureInPixels(inPixels);
        // An ASSERT would not compile here, since it returns without a value. A failed init is
        // therefore recorded while the label is still handed to the caller.
        EXPECT_TRUE(label->initWithTexture(text, strip, kStatsGlyphWidth, kStatsGlyphHeight,
            static_cast<uint8_t>(kStatsFirstCharacter)));
        return label;
    }

    static void drawOverBlack(GxNode* node)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
    }
};

// The quad is an index into the text, and the edges are texture coordinates. v grows downwards
// from the top of the strip, so top is the smaller value.
struct GlyphCase {
    const char* text;
    uint32_t quad;
    float left;
    float right;
    float top;
    float bottom;
};

// The strip is 256 x 32 with 12 x 32 cells: 21 cells a row, '.' in cell 0.
TEST_F(GxLabelAtlasTest, EachByteSelectsTheCellOfItsCodeFromTheFirstCharacter)
{
    // For '0' the code is 48, and 48 - 46 gives cell 2: it runs from 24 / 256 = 0.09375 to 36 /
    // 256 = 0.140625. Repeating it at quads 0, 1 and 3 shows that the place in the text does not
    // influence the cell.
    const GlyphCase cases[] = {
        {"00.0", 0, 0.09375f, 0.140625f, 0, 1},  // cell 2
        {"00.0", 1, 0.09375f, 0.140625f, 0, 1},
        {"00.0", 2, 0, 0.046875f, 0, 1},  // cell 0
        {"00.0", 3, 0.09375f, 0.140625f, 0, 1},
        {"/", 0, 0.046875f, 0.09375f, 0, 1},  // cell 1
        // A space lies below '.': (32 - 46) & 255 = cell 242, column 11 of row 11, past the strip.
        {" ", 0, 0.515625f, 0.5625f, 11, 12},
    };
    TextureRef strip = statsStripTexture();
    for (const GlyphCase& c : cases) {
        LabelRef label = statsLabel(strip.get(), c.text);
        const gxSpriteQuad& quad = label->getTextureAtlas()->getQuads()[c.quad];
        const std::string what = std::string("\"") + c.text + "\", quad " + std::to_string(c.quad);
        EXPECT_NEAR(quad.tl.texCoords.u, c.left, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.tl.texCoords.v, c.top, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.tr.texCoords.u, c.right, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.tr.texCoords.v, c.top, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.bl.texCoords.u, c.left, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.bl.texCoords.v, c.bottom, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.br.texCoords.u, c.right, kAtlasTolerance) << what;
        EXPECT_NEAR(quad.br.texCoords.v, c.bottom, kAtlasTolerance) << what;
        // Quad i covers (12 i, 0) to (12 i + 12, 32).
        const float x = 12.0f * static_cast<float>(c.quad);
        // Positions are compared exactly, because small multiples of 12 have no rounding in a
        // float.
        EXPECT_EQ(quad.bl.position.x, x) << what;
        EXPECT_EQ(quad.bl.position.y, 0) << what;
        EXPECT_EQ(quad.tr.position.x, x + 12) << what;
        EXPECT_EQ(quad.tr.position.y, 32) << what;
    }
}

struct ScaleCase {
    bool inPixels;
    float left;
    float right;
    float bottom;
};

// At content scale factor 2 a cell measured in points covers twice the pixels: '0' (cell 2) of
// 10 cells a row in 128 points.
TEST_F(GxLabelAtlasTest, CellsMeasuredInPointsCoverTheirPixelsAtTheContentScaleFactor)
{
    // In points, a 12-point cell is 24 pixels wide, so cell 2 runs from 48 / 256 = 0.1875 to 72 /
    // 256 = 0.28125. Its height of 64 pixels on a 32-pixel strip gives a bottom of 2.
    const ScaleCase cases[] = {
        {true, 0.09375f, 0.140625f, 1},
        {false, 0.1875f, 0.28125f, 2},
    };
    TextureRef strip = statsStripTexture();
    m_director->setContentScaleFactor(2);
    for (const ScaleCase& c : cases) {
        LabelRef label = statsLabel(strip.get(), "0", c.inPixels);
        const gxSpriteQuad& quad = label->getTextureAtlas()->getQuads()[0];
        EXPECT_NEAR(quad.bl.texCoords.u, c.left, kAtlasTolerance) << "in pixels " << c.inPixels;
        EXPECT_NEAR(quad.br.texCoords.u, c.right, kAtlasTolerance) << "in pixels " << c.inPixels;
        EXPECT_NEAR(quad.bl.texCoords.v, c.bottom, kAtlasTolerance) << "in pixels " << c.inPixels;
        // The unit only changes which part of the texture is sampled. The content size is the
        // plain cell size, 12 by 32, in both cases.
        EXPECT_FLOAT_EQ(label->getContentSize().width, 12);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 32);
    }
    // The checks in the loop are EXPECTs, so a failed one does not leave the test before the
    // factor is restored.
    m_director->setContentScaleFactor(1);
}

TEST_F(GxLabelAtlasTest, ShorterTextDrawsFewerQuadsAndLongerTextGrowsTheAtlas)
{
    TextureRef strip = statsStripTexture();
    LabelRef label = statsLabel(strip.get(), "00000");
    EXPECT_STREQ(label->getString(), "00000");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5u);

    // A shorter text lowers the number of quads drawn but keeps the five allocated, so capacity
    // and quads to draw have to be read separately. The width follows the text: 2 x 12 = 24.
    label->setString("12");
    EXPECT_STREQ(label->getString(), "12");
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 24);

    // Seven characters exceed the capacity of five, so the atlas grows to exactly the new length
    // and its total quad count follows.
    label->setString("1234567");
    EXPECT_EQ(label->getQuadsToDraw(), 7u);
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 7u);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 7u);

    // Null is taken as the empty text: getString then answers "" rather than null, and nothing is
    // left to draw.
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
}

TEST_F(GxLabelAtlasTest, TextsLongerThanSixteenBitIndicesReachAreRefusedWithOneLogLine)
{
    // The limit is 16384 characters. At four vertices a quad that makes 65536 vertices, whose last
    // index, 65535, is the largest a 16-bit index can hold.
    const std::string tooLong(GxLabelAtlas::kMaxLength + 1, '0');
    TextureRef strip = statsStripTexture();

    LabelRef refused(new GxLabelAtlas());
    ::testing::internal::CaptureStdout();
    // Called directly instead of through statsLabel, which expects the init to succeed.
    EXPECT_FALSE(refused->initWithTexture(tooLong.c_str(), strip.get(), 12, 32, '.'));
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);

    LabelRef label = statsLabel(strip.get(), "42");
    ::testing::internal::CaptureStdout();
    // A refused text must leave the label as it was: same string, same quads to draw, same
    // capacity.
    label->setString(tooLong.c_str());
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);
    EXPECT_STREQ(label->getString(), "42");
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 2u);

    // The temporary string lives until the end of this statement, so its pointer is valid for the
    // whole call.
    label->setString(std::string(GxLabelAtlas::kMaxLength, '1').c_str());
    EXPECT_EQ(label->getQuadsToDraw(), 16384u);
}

// Every glyph of the statistics strip drawn one to one: each drawn cell is its glyph's cell of the
// strip, pixel for pixel (the strip is premultiplied, so over black the colours land unchanged).
TEST_F(GxLabelAtlasTest, DigitStripDrawsEveryCharacterFromItsOwnCell)
{
    // The text is not in strip order: '0' to '9' are cells 2 to 11, while '.' and '/' are cells 0
    // and 1. Copying the strip from left to right would therefore not pass.
    const char* const text = "0123456789./";
    constexpr int kCells = 12;
    ImageRef source = statsStripImage();
    TextureRef strip = statsStripTexture();
    LabelRef label = statsLabel(strip.get(), text);
    drawOverBlack(label.get());
    EXPECT_EQ(gxDrawCallCount, 1u);

    const int width = kCells * kStatsGlyphWidth;
    const std::vector<uint8_t> drawn = m_gl->readPixels(0, 0, width, kStatsGlyphHeight);
    for (int i = 0; i < kCells; ++i) {
        const int cell = text[i] - kStatsFirstCharacter;
        int differing = 0;
        int lit = 0;
        for (int y = 0; y < kStatsGlyphHeight; ++y) {
            for (int x = 0; x < kStatsGlyphWidth; ++x) {
                const Pixel expected = pixelOf(*source, cell * kStatsGlyphWidth + x, y);
                // Surface rows come bottom first; the strip's row 0 is the top of the glyph.
                const size_t row = static_cast<size_t>(kStatsGlyphHeight - 1 - y);
                // Byte offset of an RGBA pixel in rows of 144. For the second character at x = 0
                // and y = 0, the top row, row is 31 and the offset is (31 x 144 + 12) x 4 = 17904.
                const size_t at = (row * width + i * kStatsGlyphWidth + x) * 4;
                // Alpha is not compared, because the surface was cleared to opaque and does not
                // mirror the strip's alpha.
                const bool same = drawn[at] == expected[0] && drawn[at + 1] == expected[1] &&
                    drawn[at + 2] == expected[2];
                differing += same ? 0 : 1;
                // Counting bright source pixels keeps a blank glyph from passing, as it would
                // match an equally blank surface.
                lit += expected[0] > 128 ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "character '" << text[i] << "'";
        EXPECT_GT(lit, 0) << "the glyph of '" << text[i] << "' has lit pixels";
    }
}

struct TintCase {
    int cell;
    Rgba expected;
};

// A strip of four 4 x 4 cells, red, green, blue and white, from 'a'; the label "dcab" is tinted
// yellow, which keeps red and green, blackens blue and turns white yellow.
TEST_F(GxLabelAtlasTest, CharacterMapDrawsEachCellTintedByTheLabelColour)
{
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::vector<uint8_t> pixels;
    // The four rows are identical, so the result does not depend on which way up the texture is
    // stored.
    for (int y = 0; y < 4; ++y) {
        for (const auto& colour : colours) {
            for (int x = 0; x < 4; ++x) {
                pixels.insert(pixels.end(), colour, colour + 4);
            }
        }
    }
    TextureRef map = rgbaTexture(16, 4, pixels);
    LabelRef label(new GxLabelAtlas());
    ASSERT_TRUE(label->initWithTexture("dcab", map.get(), 4, 4, 'a'));
    label->setColor({255, 255, 0});
    drawOverBlack(label.get());

    // Listed by place on the screen, not by strip cell: 'd' is cell 3, white, and comes first,
    // followed by blue, red and green.
    const TintCase cells[] = {
        {0, {255, 255, 0, 255}},
        {1, {0, 0, 0, 255}},
        {2, {255, 0, 0, 255}},
        {3, {0, 255, 0, 255}},
    };
    for (const TintCase& c : cells) {
        // One sample lies inside the cell and the next one in its last column and row, so a quad
        // that is too small or shifted shows up as well.
        EXPECT_EQ(pixelAt(4 * c.cell + 1, 1), c.expected) << "cell " << c.cell;
        EXPECT_EQ(pixelAt(4 * c.cell + 3, 3), c.expected) << "cell " << c.cell;
    }
    EXPECT_EQ(pixelAt(16, 1), (Rgba{0, 0, 0, 255})) << "nothing past the text";
}

}  // namespace
}  // namespace gx::test
