// The bitmap-font label over a small font the test writes: every glyph of "grid.fnt" is 10 x 16
// pixels, drawn 1 pixel right of the pen and 2 below the line's top, and advances 12; the space
// is 4 x 4 and advances 6; lines are 20 high; the pair A, V kerns by -3. So at content scale 1 a
// glyph's centre lies at pen + 6 and 10 above the line's bottom.
#include "engine/render/text/GxLabelBMFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxTextEncoding.h"
#include "engine/render/text/GxBMFontConfiguration.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

constexpr const char* kGridFont = "grid.fnt";
constexpr const char* kOtherFont = "other.fnt";

// Glyphs a to j, A, V and the space; no z.
std::string gridDescription(const char* image, int advance)
{
    // A description in the BMFont text format, one record a line. The image name and the letters'
    // advance are parameters, so two fonts can differ in just those.
    std::string text = "info face=\"Grid\" size=20 padding=0,0,0,0 spacing=1,1\n"
                       "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n";
    text += std::string("page id=0 file=\"") + image + "\"\n";
    // Twelve letters and the space make up the 13.
    text += "chars count=13\n";
    std::string glyphs = "abcdefghijAV";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Six glyphs fill a row of the atlas: b, index 1, is at (10, 0), g, index 6, starts the
        // second row at (0, 16), and V, index 11, is at (50, 16).
        text += "char id=" + std::to_string(static_cast<int>(glyphs[i])) + " x=" + std::to_string(10 * (i % 6)) +
            " y=" + std::to_string(16 * (i / 6)) + " width=10 height=16 xoffset=1 yoffset=2 xadvance=" +
            std::to_string(advance) + " page=0\n";
    }
    // The space takes the 4 pixels right of the sixth column, 60 to 64, which just fits the atlas
    // width. Its advance stays 6 whatever the letters' advance is.
    text += "char id=32 x=60 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=6 page=0\n";
    // 65 is A and 86 is V. The pair is ordered, so V followed by A is not kerned.
    text += "kernings count=1\nkerning first=65 second=86 amount=-3\n";
    return text;
}

std::string utf8Of(const Utf16Text& text)
{
    // Each 16-bit unit is narrowed to one char, which is right only for ASCII. The texts compared
    // through this helper have to stay within that range.
    return std::string(text.begin(), text.end());
}

class GxLabelBMFontTest : public SpriteTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before any file is written, and TearDown runs in the opposite
        // order.
        SpriteTest::SetUp();
        const std::string description = gridDescription("grid.png", 12);
        writeFile(kGridFont, Bytes(description.begin(), description.end()));
        // A plain white image is enough, because these tests check rectangles, positions and
        // colours set on the sprites, not drawn pixels.
        writeFile("grid.png", pngOf(64, 64, solidPixels(64, 64, {255, 255, 255, 255})));
    }
    void TearDown() override
    {
        // Parsed descriptions are cached beyond the life of a label. Purging them makes the next
        // test parse the files it wrote itself.
        GxLabelBMFont::purgeCachedData();
        SpriteTest::TearDown();
    }

    static GxLabelBMFont* gridLabel(const char* text)
    {
        GxLabelBMFont* label = GxLabelBMFont::createWithFntFile(text, kGridFont);
        // This only records a null label and still returns it, so a test that goes on to use the
        // label has to assert on it first.
        EXPECT_NE(label, nullptr) << text;
        return label;
    }

    static GxSprite* character(GxLabelBMFont* label, int index)
    {
        // A character's sprite is tagged with its index in the shown text. Line breaks use up an
        // index without having a sprite, so in "ab\ncd" the c is found under 3.
        return static_cast<GxSprite*>(label->getChildByTag(index));
    }

    // The visible characters' positions, by index in the shown text.
    struct Placed {
        int index;
        GxPoint position;
    };
    static void expectPlaced(GxLabelBMFont* label, const std::vector<Placed>& placed, const std::string& what)
    {
        // The count and the list work together: listed characters must be visible in their places,
        // and an equal count rules out further visible ones. Hidden sprites left from a longer
        // text are ignored.
        int visible = 0;
        for (GxObject* child : *label->getChildren()) {
            visible += static_cast<GxNode*>(child)->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(visible, static_cast<int>(placed.size())) << what;
        for (const Placed& p : placed) {
            GxSprite* sprite = character(label, p.index);
            // A failed ASSERT leaves only this helper. The calling test carries on with its next
            // statement.
            ASSERT_NE(sprite, nullptr) << what << ", character " << p.index;
            EXPECT_TRUE(sprite->isVisible()) << what << ", character " << p.index;
            EXPECT_FLOAT_EQ(sprite->getPositionX(), p.position.x) << what << ", character " << p.index;
            EXPECT_FLOAT_EQ(sprite->getPositionY(), p.position.y) << what << ", character " << p.index;
        }
    }
};

TEST_F(GxLabelBMFontTest, CharactersArePlacedByTheirGlyphsWithKerningAndLineBreaks)
{
    struct Case {
        const char* text;
        std::vector<Placed> placed;
        GxSize contentSize;
    };
    // In "a b" the space has no offsets, so its centre is at pen 12 + 2 = 14 and 20 - 2 = 18 high.
    // It advances 6, which puts b at pen 18 and x = 24. In "A\nV" the kerning moves the V's pen to
    // -3, so its centre lies at 3 and the A's line alone sets the width of 12.
    const Case cases[] = {
        {"ab", {{0, {6, 10}}, {1, {18, 10}}}, {24, 20}},
        // The pair kerns the V 3 pixels closer than the b above.
        {"AV", {{0, {6, 10}}, {1, {15, 10}}}, {21, 20}},
        {"VA", {{0, {6, 10}}, {1, {18, 10}}}, {24, 20}},
        {"ab\ncd", {{0, {6, 30}}, {1, {18, 30}}, {3, {6, 10}}, {4, {18, 10}}}, {24, 40}},
        // A final line break opens no line.
        {"ab\n", {{0, {6, 10}}, {1, {18, 10}}}, {24, 20}},
        // The first character of a line is kerned against the last one of the line before.
        {"A\nV", {{0, {6, 30}}, {2, {3, 10}}}, {12, 40}},
        // z is not in the font: no sprite, and b follows a as if it were not there.
        {"azb", {{0, {6, 10}}, {2, {18, 10}}}, {24, 20}},
        {"a b", {{0, {6, 10}}, {1, {14, 18}}, {2, {24, 10}}}, {30, 20}},
    };
    for (const Case& c : cases) {
        GxLabelBMFont* label = gridLabel(c.text);
        ASSERT_NE(label, nullptr);
        expectPlaced(label, c.placed, c.text);
        EXPECT_TRUE(label->getContentSize().equals(c.contentSize))
            << c.text << ": " << label->getContentSize().width << "x" << label->getContentSize().height;
        EXPECT_STREQ(label->getString(), c.text);
        EXPECT_EQ(character(label, 0)->getZOrder(), 0);
    }
    // The first argument is the character on the left, so swapping the two finds no pair and gives
    // 0.
    EXPECT_EQ(gridLabel("AV")->kerningAmount('A', 'V'), -3);
    EXPECT_EQ(gridLabel("AV")->kerningAmount('V', 'A'), 0);
}

TEST_F(GxLabelBMFontTest, GlyphRectanglesArePointsOfTheAtlasMovedByTheImageOffset)
{
    struct Case {
        float scale;
        GxPoint offset;
        GxRect rectOfB;
        GxPoint positionOfB;
        GxSize contentSize;
    };
    // The offset shifts the rectangle cut from the atlas, (10, 0) to (12, 3), but not where the
    // character is placed. At scale 2 the pixel values are halved to points: rectangle, position
    // and content size alike.
    const Case cases[] = {
        {1, {0, 0}, {10, 0, 10, 16}, {18, 10}, {24, 20}},
        {1, {2, 3}, {12, 3, 10, 16}, {18, 10}, {24, 20}},
        {2, {0, 0}, {5, 0, 5, 8}, {9, 5}, {12, 10}},
    };
    for (const Case& c : cases) {
        // The factor is set before the label is made, since the rectangles and positions read
        // below come from the layout done at creation.
        m_director->setContentScaleFactor(c.scale);
        GxLabelBMFont* label = GxLabelBMFont::createWithFntFileAndWidth("ab", kGridFont, -1, kTextHAlignLeft, c.offset);
        ASSERT_NE(label, nullptr);
        GxSprite* b = character(label, 1);
        EXPECT_TRUE(b->getTextureRect().equals(c.rectOfB)) << "scale " << c.scale << ", offset " << c.offset.x;
        EXPECT_TRUE(b->getContentSize().equals(c.rectOfB.size)) << "scale " << c.scale;
        EXPECT_TRUE(b->getPosition().equals(c.positionOfB)) << "scale " << c.scale;
        EXPECT_TRUE(label->getContentSize().equals(c.contentSize)) << "scale " << c.scale;
        // The label is itself the batch node through which its character sprites are drawn.
        EXPECT_EQ(b->getBatchNode(), label);
    }
}

TEST_F(GxLabelBMFontTest, WrappingBreaksAtSpacesOrInsideWordsAndAlwaysMovesOn)
{
    struct Case {
        const char* text;
        float width;
        bool withoutSpace;
        const char* shown;
    };
    // A letter advances 12 and a space 6. "abcde abcde" would reach 60 + 6 + 60 = 126 and has to
    // wrap at 100, while "ab cd" needs 54 and stays. Without spaces at width 50, four letters take
    // 48 and the fifth would pass the limit. A width of -1 turns wrapping off.
    const Case cases[] = {
        // The second word would pass 100 points: it moves to the next line without the space.
        {"abcde abcde", 100, false, "abcde\nabcde"},
        {"ab cd", 100, false, "ab cd"},
        {"ab\ncd", 100, false, "ab\ncd"},
        {"abcd  abcdefghij", 100, false, "abcd\nabcdefghij"},
        // A word wider than the line stays whole on a line of its own.
        {"abcdefghij", 50, false, "abcdefghij"},
        {"ab abcdefghij", 50, false, "ab\nabcdefghij"},
        // Empty lines of the text stay.
        {"a\n\nabcdefghij", 50, false, "a\n\nabcdefghij"},
        // Without spaces: broken at the character that would pass the width.
        {"abcdefghij", 50, true, "abcd\nefgh\nij"},
        // A single character wider than the line still takes a line of its own, once.
        {"abc", 5, true, "a\nb\nc"},
        {"abc", 5, false, "abc"},
        {"abc", -1, true, "abc"},
    };
    for (const Case& c : cases) {
        GxLabelBMFont* label = gridLabel(c.text);
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(c.withoutSpace);
        // Setting the width lays the text out again, so the shown text read below is already
        // wrapped.
        label->setWidth(c.width);
        const std::string what = std::string(c.text) + " in " + std::to_string(c.width);
        EXPECT_EQ(utf8Of(label->getShownText()), c.shown) << what;
        // Wrapping changes only the shown text. The label keeps the original, from which it can be
        // wrapped again at another width.
        EXPECT_STREQ(label->getString(), c.text) << what;
    }

    // The wrapped text is laid out again: the second word starts the second line.
    GxLabelBMFont* label = GxLabelBMFont::createWithFntFileAndWidth("abcde abcde", kGridFont, 100, kTextHAlignLeft,
        kPointZero);
    ASSERT_NE(label, nullptr);
    // The line break stands at index 5, where the space was, so the second word starts at 6 and no
    // character sprite is expected for 5.
    expectPlaced(label,
        {{0, {6, 30}}, {1, {18, 30}}, {2, {30, 30}}, {3, {42, 30}}, {4, {54, 30}}, {6, {6, 10}}, {7, {18, 10}},
         {8, {30, 10}}, {9, {42, 10}}, {10, {54, 10}}},
        "wrapped");
    // Five advances of 12 make the width of 60. The space dropped at the break does not count
    // towards it.
    EXPECT_TRUE(label->getContentSize().equals(GxSize(60, 40)));
}

TEST_F(GxLabelBMFontTest, AlignmentMovesEachLineSoItsLastCharacterMeetsTheContentWidth)
{
    // A line moves by the room left between its end and the content width: 48 - 23 = 25 for the
    // first and 48 - 47 = 1 for the second. Right alignment applies all of it, so a goes from 6 to
    // 31, and centring applies half, 12.5 and 0.5.
    struct Case {
        TextHAlign alignment;
        std::vector<Placed> placed;
    };
    // The lines end at 23 and 47; the content is 48 wide.
    const Case cases[] = {
        {kTextHAlignLeft, {{0, {6, 30}}, {1, {18, 30}}, {3, {6, 10}}, {6, {42, 10}}}},
        {kTextHAlignRight, {{0, {31, 30}}, {1, {43, 30}}, {3, {7, 10}}, {6, {43, 10}}}},
        {kTextHAlignCenter, {{0, {18.5f, 30}}, {1, {30.5f, 30}}, {3, {6.5f, 10}}, {6, {42.5f, 10}}}},
    };
    for (const Case& c : cases) {
        GxLabelBMFont* label =
            GxLabelBMFont::createWithFntFileAndWidth("ab\nabcd", kGridFont, -1, c.alignment, kPointZero);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->getContentSize().equals(GxSize(48, 40)));
        // Only some characters are listed, so expectPlaced, which also counts the visible ones,
        // cannot be used here.
        for (const Placed& p : c.placed) {
            EXPECT_FLOAT_EQ(character(label, p.index)->getPositionX(), p.position.x)
                << "alignment " << c.alignment << ", character " << p.index;
        }
    }
}

TEST_F(GxLabelBMFontTest, EveryLayoutSetterLaysTheLabelOutAgain)
{
    GxLabelBMFont* label = gridLabel("ab");
    ASSERT_NE(label, nullptr);
    struct Setter {
        const char* what;
        void (*apply)(GxLabelBMFont*);
    };
    // The width, alignment and breaking steps pass the value already in force, because these
    // setters lay out even when nothing changes.
    const Setter steps[] = {
        {"same width", [](GxLabelBMFont* l) { l->setWidth(l->getWidth()); }},
        {"same alignment", [](GxLabelBMFont* l) { l->setAlignment(l->getAlignment()); }},
        {"same breaking", [](GxLabelBMFont* l) { l->setLineBreakWithoutSpace(false); }},
        {"scale", [](GxLabelBMFont* l) { l->setScale(1); }},
        {"scale x", [](GxLabelBMFont* l) { l->setScaleX(1); }},
        {"scale y", [](GxLabelBMFont* l) { l->setScaleY(1); }},
        {"anchor", [](GxLabelBMFont* l) { l->setAnchorPoint(GxPoint(0, 0)); }},
        {"text", [](GxLabelBMFont* l) { l->setString("ab"); }},
    };
    for (const Setter& step : steps) {
        // Moving the character far away makes a new layout observable: only placing it afresh
        // brings it back to pen 12 + 6 = 18.
        character(label, 1)->setPosition(GxPoint(500, 500));
        step.apply(label);
        EXPECT_TRUE(character(label, 1)->getPosition().equals(GxPoint(18, 10))) << step.what;
    }
    // The same anchor changes nothing, so nothing is laid out.
    character(label, 1)->setPosition(GxPoint(500, 500));
    // The "anchor" step above already set (0, 0). Unlike the other setters, this one does nothing
    // for an equal value, so the character stays where it was put.
    label->setAnchorPoint(GxPoint(0, 0));
    EXPECT_TRUE(character(label, 1)->getPosition().equals(GxPoint(500, 500)));
}

TEST_F(GxLabelBMFontTest, CharacterSpritesAreReusedByIndexAndHiddenWhenNotNeeded)
{
    GxLabelBMFont* label = gridLabel("abc");
    ASSERT_NE(label, nullptr);
    // Kept to show by address that the sprite is reused: going from a to d changes its glyph, not
    // the object.
    GxSprite* first = character(label, 0);
    label->setString("d");
    EXPECT_EQ(character(label, 0), first);
    // The sprites for b and c stay children and are merely hidden, ready for a longer text.
    EXPECT_EQ(label->getChildrenCount(), 3u);
    expectPlaced(label, {{0, {6, 10}}}, "shorter text");
    EXPECT_TRUE(label->getContentSize().equals(GxSize(12, 20)));

    // The empty text hides every character and keeps the size.
    label->setString("");
    expectPlaced(label, {}, "empty text");
    EXPECT_TRUE(label->getContentSize().equals(GxSize(12, 20)));
    EXPECT_STREQ(label->getString(), "");

    // Shown only: the label's own text stays.
    label->setString("ab");
    // With false the text is laid out and shown but not stored as the label's own, so getString
    // and getShownText differ from here on.
    label->setStringUpdating("c", false);
    EXPECT_STREQ(label->getString(), "ab");
    EXPECT_EQ(utf8Of(label->getShownText()), "c");
}

TEST_F(GxLabelBMFontTest, ColourAndOpacityReachEveryCharacterButTheLabelNeverAnswersThatItCascades)
{
    GxLabelBMFont* label = gridLabel("ab");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isColorCascading());
    // The setters are accepted, yet the getters go on answering false. The checks below show that
    // colour and opacity reach the characters all the same.
    label->setColorCascading(true);
    label->setOpacityCascading(true);
    EXPECT_FALSE(label->isColorCascading());
    EXPECT_FALSE(label->isOpacityCascading());

    label->setColor(gxColor3B{255, 128, 0});
    label->setOpacity(128);
    // The third character appears only after the colour and opacity were set, so the loop also
    // proves that a later sprite takes them over.
    label->setString("abc");
    for (int i = 0; i < 3; ++i) {
        const GxSprite* sprite = character(label, i);
        EXPECT_EQ(sprite->getDisplayedColor().r, 255) << i;
        EXPECT_EQ(sprite->getDisplayedColor().g, 128) << i;
        EXPECT_EQ(sprite->getDisplayedColor().b, 0) << i;
        EXPECT_EQ(sprite->getDisplayedOpacity(), 128) << i;
    }
    // A parent that cascades passes its colour through the label: 128 x 128 / 255 = 64.
    GxNodeRGBA* parent = GxNodeRGBA::create();
    parent->setColorCascading(true);
    parent->addChild(label);
    parent->setColor(gxColor3B{128, 128, 128});
    EXPECT_EQ(label->getDisplayedColor().g, 64);
    EXPECT_EQ(character(label, 2)->getDisplayedColor().g, 64);
    // The parent changes only the displayed colour. The label's own stays as set, so the two must
    // not be confused when reading it back.
    EXPECT_EQ(label->getColor().g, 128);

    label->setOpacityModifiesColor(false);
    EXPECT_FALSE(character(label, 0)->getOpacityModifiesColor());
    label->setOpacityModifiesColor(true);
    EXPECT_TRUE(character(label, 2)->getOpacityModifiesColor());
}

TEST_F(GxLabelBMFontTest, FontsAreSwitchedOrKeptAndDamagedInputIsRefusedWithOneLogLine)
{
    // This font differs from the grid font in its image and its advance, so a switch shows both in
    // the texture and in the positions: b moves to pen 20, x = 26.
    const std::string wide = gridDescription("other.png", 20);
    writeFile(kOtherFont, Bytes(wide.begin(), wide.end()));
    writeFile("other.png", pngOf(64, 64, solidPixels(64, 64, {255, 0, 0, 255})));
    // A valid description whose image is never written, so loading fails only at the second step,
    // after the parsing.
    const std::string noImage = gridDescription("missing.png", 12);
    writeFile("no-image.fnt", Bytes(noImage.begin(), noImage.end()));

    GxLabelBMFont* label = GxLabelBMFont::createWithFntFileAndWidth("ab\nc", kGridFont, -1, kTextHAlignLeft,
        kPointZero);
    ASSERT_NE(label, nullptr);
    GxTexture2D* gridTexture = label->getTexture();
    label->setFntFile(kOtherFont);
    EXPECT_STREQ(label->getFntFile(), kOtherFont);
    // The old texture is compared by address alone and not used after the switch.
    EXPECT_NE(label->getTexture(), gridTexture);
    EXPECT_EQ(character(label, 1)->getPositionX(), 26) << "advances of 20";

    struct Refusal {
        const char* what;
        void (*apply)(GxLabelBMFont*, const std::string&);
    };
    const std::string tooLong(GxLabelBMFont::kMaxLength + 1, 'a');
    // Lambdas without captures convert to plain function pointers, which is why the long text is
    // handed in as a parameter.
    const Refusal refusals[] = {
        {"missing description", [](GxLabelBMFont* l, const std::string&) { l->setFntFile("missing.fnt"); }},
        {"missing image", [](GxLabelBMFont* l, const std::string&) { l->setFntFile("no-image.fnt"); }},
        {"long text", [](GxLabelBMFont* l, const std::string& text) { l->setString(text.c_str()); }},
        {"long 16-bit text",
         [](GxLabelBMFont* l, const std::string& text) { l->setUtf16String(Utf16Text(text.begin(), text.end()), true); }},
    };
    for (const Refusal& refusal : refusals) {
        ::testing::internal::CaptureStdout();
        refusal.apply(label, tooLong);
        EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1) << refusal.what;
        // A refusal leaves both font and text alone, even where the new description could be read
        // and just its image was missing.
        EXPECT_STREQ(label->getFntFile(), kOtherFont) << refusal.what;
        EXPECT_STREQ(label->getString(), "ab\nc") << refusal.what;
    }
    // The longest text is taken.
    const std::string longest(GxLabelBMFont::kMaxLength, 'a');
    label->setString(longest.c_str());
    EXPECT_EQ(label->getShownText().size(), GxLabelBMFont::kMaxLength);

    const struct {
        const char* font;
        int logLines;
    } failing[] = {
        {"missing.fnt", 1},
        // The texture cache named the missing atlas above, once for its life.
        {"no-image.fnt", 0},
    };
    for (const auto& f : failing) {
        ::testing::internal::CaptureStdout();
        // Creation with a font that cannot be loaded gives null, not a label without a font as
        // create() does.
        EXPECT_EQ(GxLabelBMFont::createWithFntFile("a", f.font), nullptr) << f.font;
        EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), f.logLines) << f.font;
    }
    ::testing::internal::CaptureStdout();
    // The font is fine here, so the length of the text alone makes creation fail.
    EXPECT_EQ(GxLabelBMFont::createWithFntFile(tooLong.c_str(), kGridFont), nullptr);
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);
}

TEST_F(GxLabelBMFontTest, LabelWithoutAFontLaysOutNothingUntilOneIsSet)
{
    GxLabelBMFont* label = GxLabelBMFont::create();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getConfiguration(), nullptr);
    EXPECT_TRUE(label->getAnchorPoint().equals(GxPoint(0.5f, 0.5f)));
    // The text is kept although nothing can be laid out yet. Setting the font later places it
    // without another setString.
    label->setString("ab");
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_TRUE(label->getContentSize().equals(kSizeZero));
    label->setFntFile(kGridFont);
    expectPlaced(label, {{0, {6, 10}}, {1, {18, 10}}}, "font set");
}

TEST_F(GxLabelBMFontTest, PurgedDescriptionStaysWithTheLabelsThatUseIt)
{
    GxLabelBMFont* label = gridLabel("ab");
    ASSERT_NE(label, nullptr);
    GxBMFontConfiguration* used = label->getConfiguration();
    // The director's purge also drops the cached descriptions, but the label holds on to its own
    // and can still lay out new text with it.
    m_director->purgeCachedData();
    EXPECT_EQ(label->getConfiguration(), used);
    label->setString("ba");
    expectPlaced(label, {{0, {6, 10}}, {1, {18, 10}}}, "after the purge");
    GxLabelBMFont* later = gridLabel("a");
    ASSERT_NE(later, nullptr);
    // The first label still keeps the old description alive, so a new one cannot happen to get the
    // same address and the comparison is conclusive.
    EXPECT_NE(later->getConfiguration(), used) << "parsed again";
}

}  // namespace
}  // namespace gx::test
