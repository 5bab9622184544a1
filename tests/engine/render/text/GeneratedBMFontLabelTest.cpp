// The bitmap-font label over the font the build draws from DejaVu Sans with tools/fontgen: FreeType's
// kerning moves pairs closer, a sentence wraps at spaces within the width, aligned lines end where
// their alignment says, and the glyphs are drawn from the atlas in the label's colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/text/GxBMFontConfiguration.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/sprites/GxSprite.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

constexpr const char* kGeneratedFont = "fonts/dejavu-sans-24.fnt";
// The wrapping test relies on single spaces between the words: one break then replaces one space,
// and character indices stay the same in wrapped and unwrapped text.
constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog";

// A line of the shown text: the indices of its first and last character.
struct Line {
    size_t first;
    size_t last;
};

// Splits at line breaks, leaving the break itself out of both lines. "ab\ncd" gives {0,1} and
// {3,4}. Each line has to hold at least one character, because its end is taken as i - 1.
std::vector<Line> linesOf(const Utf16Text& text)
{
    std::vector<Line> lines;
    size_t first = 0;
    // Runs one past the last character so that the final line, which has no break after it, is
    // closed too; the size is tested first, so text[i] is not read there.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            lines.push_back({first, i - 1});
            first = i + 1;
        }
    }
    return lines;
}

class GeneratedBMFontLabelTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // The setting in m_builtAssets is already in place, as members are constructed before
        // SetUp runs. Dropping the instance makes the next use of the file utilities start under
        // that resource root.
        GxFileUtils::destroyInstance();
    }
    void TearDown() override
    {
        // Cached font data outlives a single label, so it is purged to keep this font from
        // reaching later tests.
        GxLabelBMFont::purgeCachedData();
        SpriteTest::TearDown();
    }

    // A width of -1 asks for no wrapping; the tests use such labels as the measure for the wrapped
    // ones.
    static GxLabelBMFont* label(const char* text, float width, TextHAlign alignment)
    {
        GxLabelBMFont* made = GxLabelBMFont::createWithFntFileAndWidth(text, kGeneratedFont, width, alignment, kPointZero);
        EXPECT_NE(made, nullptr) << text;
        return made;
    }
    // A label's character sprites are its children, tagged with their index in the shown text.
    // Callers pass indices of characters within a line, spaces included, and not those of line
    // breaks.
    static GxSprite* character(GxLabelBMFont* label, size_t index)
    {
        return static_cast<GxSprite*>(label->getChildByTag(static_cast<int32_t>(index)));
    }
    // The sprite's position is its centre, so half its width leads to the edge: a 14 wide glyph at
    // x 9 reaches from 2 to 16. The edges are those of the glyph's cell, padding included.
    static float leftEdge(GxLabelBMFont* label, size_t index)
    {
        const GxSprite* sprite = character(label, index);
        return sprite->getPositionX() - sprite->getContentSize().width * 0.5f;
    }
    static float rightEdge(GxLabelBMFont* label, size_t index)
    {
        const GxSprite* sprite = character(label, index);
        return sprite->getPositionX() + sprite->getContentSize().width * 0.5f;
    }

    ScopedSetting m_builtAssets{GxFileUtilsIOS::kResourceRootSetting, std::string(GX_TEST_BUILT_ASSETS_DIR) + "/"};
};

TEST_F(GeneratedBMFontLabelTest, KernedPairsArePlacedTheFontsKerningCloser)
{
    const char* const pairs[] = {"To", "AV", "Yo", "LT"};
    for (const char* pair : pairs) {
        GxLabelBMFont* kerned = label(pair, -1, kTextHAlignLeft);
        ASSERT_NE(kerned, nullptr);
        const GxBMFontConfiguration* font = kerned->getConfiguration();
        const BMFontGlyph* first = font->glyphFor(static_cast<uint8_t>(pair[0]));
        const BMFontGlyph* second = font->glyphFor(static_cast<uint8_t>(pair[1]));
        ASSERT_TRUE(first != nullptr && second != nullptr) << pair;
        const int kerning = kerned->kerningAmount(static_cast<uint8_t>(pair[0]), static_cast<uint8_t>(pair[1]));
        EXPECT_LT(kerning, 0) << pair << " is a kerned pair of the font";
        // Without the pair the second glyph's centre would lie one advance on.
        const float firstCentre = static_cast<float>(first->xOffset) + first->rect.size.width * 0.5f;
        // With made-up metrics: an advance of 15, an offset of 0 and a width of 13 put the second
        // centre at 21.5, and a kerning of -3 moves it to 18.5.
        const float unkerned = static_cast<float>(first->xAdvance + second->xOffset) + second->rect.size.width * 0.5f;
        EXPECT_FLOAT_EQ(character(kerned, 0)->getPositionX(), firstCentre) << pair;
        EXPECT_FLOAT_EQ(character(kerned, 1)->getPositionX(), unkerned + static_cast<float>(kerning)) << pair;
        EXPECT_FLOAT_EQ(kerned->getContentSize().height, static_cast<float>(font->getLineHeight())) << pair;
    }
}

TEST_F(GeneratedBMFontLabelTest, SentenceWrapsAtSpacesIntoTheLongestLinesThatFitTheWidth)
{
    // Edges are measured where the unwrapped sentence places its characters; with single spaces
    // between the words, a break takes a space's place and the indices stay.
    GxLabelBMFont* unwrapped = label(kSentence, -1, kTextHAlignLeft);
    ASSERT_NE(unwrapped, nullptr);
    const float widths[] = {150, 200, 320};
    for (const float width : widths) {
        GxLabelBMFont* wrapped = label(kSentence, width, kTextHAlignLeft);
        ASSERT_NE(wrapped, nullptr);
        const Utf16Text& shown = wrapped->getShownText();
        std::string joined(shown.begin(), shown.end());
        for (char& c : joined) {
            // Breaks are turned back into spaces, so the comparison fails if wrapping dropped,
            // added or moved any other character.
            c = c == '\n' ? ' ' : c;
        }
        EXPECT_EQ(joined, kSentence) << "only spaces became line breaks at " << width;
        const std::vector<Line> lines = linesOf(shown);
        EXPECT_GT(lines.size(), 1u) << width;
        for (size_t l = 0; l < lines.size(); ++l) {
            const float start = leftEdge(unwrapped, lines[l].first);
            // A line's length runs from the left edge of its first glyph to the right edge of its
            // last, so the space replaced by the break does not count.
            EXPECT_LE(rightEdge(unwrapped, lines[l].last) - start, width) << width << ", line " << l;
            if (l + 1 == lines.size()) {
                continue;
            }
            // The next line's first word would have passed the width on this line.
            size_t wordEnd = lines[l + 1].first;
            // Walks to the end of the next line's first word: from the f of "fox jumps" it stops
            // on the x, as a space follows. The bound on last keeps it from running into the line
            // break or past the text.
            while (wordEnd < lines[l + 1].last && shown[wordEnd + 1] != ' ') {
                ++wordEnd;
            }
            // Strictly greater, to match the check above: a word that ends exactly at the width
            // still belongs on the earlier line.
            EXPECT_GT(rightEdge(unwrapped, wordEnd) - start, width) << width << ", line " << l;
            // Laid out again: the line starts at the pen's start, kerned against the line before.
            const uint16_t first = shown[lines[l + 1].first];
            const int kerning = wrapped->kerningAmount(shown[lines[l].last], first);
            EXPECT_FLOAT_EQ(leftEdge(wrapped, lines[l + 1].first),
                static_cast<float>(wrapped->getConfiguration()->glyphFor(first)->xOffset + kerning))
                << width << ", line " << l + 1;
        }
    }
}

TEST_F(GeneratedBMFontLabelTest, AlignedLinesMoveByWhatTheirLineLacksOfTheContentWidth)
{
    GxLabelBMFont* left = label(kSentence, 200, kTextHAlignLeft);
    ASSERT_NE(left, nullptr);
    const Utf16Text& shown = left->getShownText();
    const float contentWidth = left->getContentSize().width;
    // The part of a line's missing width that goes to its left. If the content is 190 wide and a
    // line ends at 150, it lacks 40: right alignment moves its characters by 40, centring by 20.
    struct Case {
        TextHAlign alignment;
        float share;
    };
    const Case cases[] = {{kTextHAlignRight, 1.0f}, {kTextHAlignCenter, 0.5f}};
    for (const Case& c : cases) {
        GxLabelBMFont* aligned = label(kSentence, 200, c.alignment);
        ASSERT_NE(aligned, nullptr);
        // The lines and character indices below come from the left-aligned label, so they fit this
        // one only if both break at the same places.
        ASSERT_EQ(aligned->getShownText(), shown);
        EXPECT_FLOAT_EQ(aligned->getContentSize().width, contentWidth);
        for (const Line& line : linesOf(shown)) {
            const float lacking = contentWidth - rightEdge(left, line.last);
            for (size_t i = line.first; i <= line.last; ++i) {
                EXPECT_FLOAT_EQ(character(aligned, i)->getPositionX(), character(left, i)->getPositionX() + lacking * c.share)
                    << "alignment " << c.alignment << ", character " << i;
            }
            if (c.alignment == kTextHAlignRight) {
                EXPECT_FLOAT_EQ(rightEdge(aligned, line.last), contentWidth);
            }
        }
    }
}

TEST_F(GeneratedBMFontLabelTest, GlyphsAreDrawnFromTheAtlasInTheLabelsColourInOneDraw)
{
    GxLabelBMFont* hi = label("Hi", -1, kTextHAlignLeft);
    ASSERT_NE(hi, nullptr);
    // With the anchor at zero the label's lower left corner sits at (20,20), which the bounds
    // below are reckoned from.
    hi->setAnchorPoint(kPointZero);
    hi->setPosition(GxPoint(20, 20));
    hi->setColor(gxColor3B{255, 0, 0});
    // Where the H ends on the surface; ink from there on is counted as the i.
    const float split = 20 + rightEdge(hi, 0);
    const float right = 20 + hi->getContentSize().width;
    const float top = 20 + hi->getContentSize().height;
    gxDrawCallCount = 0;
    drawTree(hi);
    EXPECT_EQ(gxDrawCallCount, 1u);
    const std::vector<uint8_t> pixels = surfacePixels();
    int inkOfH = 0;
    int inkOfI = 0;
    int inkOutside = 0;
    int notRed = 0;
    for (int y = 0; y < kTestSurfaceHeight; ++y) {
        for (int x = 0; x < kTestSurfaceWidth; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kTestSurfaceWidth + static_cast<size_t>(x)) * 4];
            // The background is zero and the label is red, so a glyph pixel shows itself by its
            // red value, however faint its coverage.
            if (p[0] == 0) {
                continue;
            }
            notRed += p[1] != 0 || p[2] != 0 ? 1 : 0;
            const bool inside = x >= 20 && x < right && y >= 20 && y < top;
            if (!inside) {
                ++inkOutside;
            } else if (x < split) {
                ++inkOfH;
            } else {
                ++inkOfI;
            }
        }
    }
    // Lower bounds instead of exact counts: they prove that both glyphs left ink without tying the
    // test to FreeType's exact coverage.
    EXPECT_GT(inkOfH, 40);
    EXPECT_GT(inkOfI, 10);
    EXPECT_EQ(inkOutside, 0);
    EXPECT_EQ(notRed, 0);
}

}  // namespace
}  // namespace gx::test
