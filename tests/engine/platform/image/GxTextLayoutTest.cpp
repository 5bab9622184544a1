/*
 * Checks the two steps that turn a string into lines: the static paragraphsOf decodes UTF-8 into
 * paragraphs of code points, and wrap cuts one paragraph into lines no wider than a given width.
 * The first test compares paragraphs directly and needs no font. The wrapping tests build a layout
 * on a font of size 20, then compare either the glyph count of each line or the text that
 * lineTexts reads back from those counts.
 */
#include "engine/platform/image/GxTextLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/image/GxFont.h"

namespace gx::test {
namespace {

TEST(GxTextLayoutTest, ParagraphsSplitAtNewlinesAndDecodeUtf8Safely)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::u32string> expected;
    };
    // Null and empty text still give one paragraph, an empty one, and each newline adds another. A
    // broken sequence costs one U+FFFD for all the bytes it claimed, so F5 with three continuation
    // bytes gives a single mark. F8 claims nothing, which leaves the 80 behind it as a second
    // stray byte and gives two marks. A plain byte that cuts a sequence short is kept, like the q
    // in the last row.
    const Case cases[] = {
        {"no text", nullptr, {U""}},
        {"empty", "", {U""}},
        {"only a newline", "\n", {U"", U""}},
        {"tab, carriage return", "a\tb\r\nc", {U"a b", U"c"}},
        {"four-byte character", "x\xF0\x9F\x98\x80", {U"x\U0001F600"}},
        {"stray continuation byte", "\x80z", {U"\uFFFDz"}},
        {"overlong zero", "\xC0\x80z", {U"\uFFFDz"}},
        {"overlong lead without its continuation", "\xC0z", {U"\uFFFDz"}},
        {"lead past U+10FFFF with its continuations", "\xF5\x80\x80\x80z", {U"\uFFFDz"}},
        {"byte that starts nothing", "\xF8\x80z", {U"\uFFFD\uFFFDz"}},
        {"surrogate", "\xED\xA0\x80", {U"\uFFFD"}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {U"\uFFFD"}},
        {"sequence cut by the end", "k\xE3\x81", {U"k\uFFFD"}},
        {"sequence cut by a plain byte", "\xE3\x81q", {U"\uFFFDq"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GxTextLayout::paragraphsOf(c.text), c.expected) << c.what;
    }
}

TEST(GxTextLayoutTest, JapaneseLinesNeitherStartWithAClosingMarkNorEndWithAnOpeningOne)
{
    // At this size every kana and mark of the CJK font is 20 pixels wide.
    std::unique_ptr<GxFont> font = GxFont::create("", 20);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(font, nullptr);
    const GxTextLayout layout(*font);
    struct Case {
        const char* what;
        std::u32string text;
        float width;
        std::vector<size_t> lineLengths;
    };
    // Five glyphs of 20 fit into 100, but cutting the first text after five would leave the
    // question mark to start a line, so the kana before it moves down too: 4 and 2. In the second
    // row three glyphs fit into 60. A cut after three would put the closing quote first and a cut
    // after two the full stop, so the break falls back to after the first kana: 1 and 3.
    const Case cases[] = {
        {"a question mark goes with the kana before it", U"\u3072\u304d\u307e\u3059\u304b\uff1f", 100, {4, 2}},
        {"a full stop and a closing quote likewise", U"\u3059\u304d\u3002\u300d", 60, {1, 3}},
        {"an opening bracket goes with the kana after it", U"\u3042\u300c\u3044\u3046\u300d", 40, {1, 2, 2}},
        {"the prolonged-sound mark stays with its kana", U"\u30a2\u30b1\u30fc\u30ad", 40, {1, 2, 1}},
        {"marks alone, no place to break: broken where full", U"\uff1f\uff1f\uff1f\uff1f", 40, {2, 2}},
        {"kana without marks break anywhere", U"\u3053\u3093\u306b\u3061\u306f", 40, {2, 2, 1}},
    };
    for (const Case& c : cases) {
        // These texts hold no spaces, so the glyph counts add up to the text's length and are
        // enough to fix every break.
        std::vector<size_t> lengths;
        for (const GxTextLine& line : layout.wrap(c.text, c.width)) {
            lengths.push_back(line.glyphs.size());
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.what;
    }
}

// The characters of each wrapped line, read back from the paragraph: a line holds as many
// characters as glyphs, and the spaces a line wraps at belong to neither line.
std::vector<std::u32string> lineTexts(const std::u32string& paragraph, const std::vector<GxTextLine>& lines)
{
    std::vector<std::u32string> texts;
    size_t cursor = 0;
    for (const GxTextLine& line : lines) {
        texts.push_back(paragraph.substr(cursor, line.glyphs.size()));
        cursor += line.glyphs.size();
        // Both the ASCII and the ideographic space are skipped, but only after a line; spaces
        // inside a line were already counted among its glyphs. A glyph lost or doubled by the
        // layout shifts the text of the lines after it, which makes the comparison fail.
        while (cursor < paragraph.size() && (paragraph[cursor] == U' ' || paragraph[cursor] == U'\u3000')) {
            ++cursor;
        }
    }
    return texts;
}

TEST(GxTextLayoutTest, AWordWiderThanTheLineBreaksOnlyAfterASlashInEnglishAndJapanese)
{
    std::unique_ptr<GxFont> font = GxFont::create("", 20);
    ASSERT_NE(font, nullptr);
    const GxTextLayout layout(*font);
    // The widths are those of parts of the texts, so each case holds whatever the font's advances.
    const auto widthOf = [&layout](const std::u32string& text) {
        // Width 0 serves as no limit here: the whole text must come back as the first line for its
        // width to be that of the text.
        return static_cast<float>(layout.wrap(text, 0).front().width);
    };
    // A kept save in the usual data directory of a player's home.
    const std::u32string path = U"/home/player/.local/share/gx/save-640x1136/sqlite.db.damaged";
    struct Case {
        const char* what;
        std::u32string text;
        float width;
        std::vector<std::u32string> lines;
    };
    // In the first row "Kept as " uses up part of the limit, so of the path only "/home/player/"
    // still fits and the line ends at that slash, not at the space before the path. The space
    // between "for" and "you." appears in neither expected line, because lineTexts drops it.
    const Case cases[] = {
        {"English, a narrow line: the path ends lines at its slashes", U"Kept as " + path + U" for you.",
            widthOf(U"/home/player/.local/share/"),
            {U"Kept as /home/player/", U".local/share/gx/", U"save-640x1136/", U"sqlite.db.damaged for", U"you."}},
        {"English, a wide line: the path starts on the line of the words before it",
            U"Your old save is kept as " + path + U", and a new game begins.",
            widthOf(U"/home/player/.local/share/gx/save-640x1136/"),
            {U"Your old save is kept as /home/player/.local/", U"share/gx/save-640x1136/sqlite.db.damaged,",
                U"and a new game begins."}},
        {"Japanese without spaces, narrow: the path is one word, broken at slashes, its first kept",
            U"\u5143\u306e\u30d5\u30a1\u30a4\u30eb\u306f" + path +
                U"\u3068\u3057\u3066\u306e\u3053\u3057\u307e\u3059\u3002",
            widthOf(U"/home/player/.local/share/"),
            {U"\u5143\u306e\u30d5\u30a1\u30a4\u30eb\u306f/home/", U"player/.local/share/gx/", U"save-640x1136/",
                U"sqlite.db.damaged\u3068\u3057\u3066", U"\u306e\u3053\u3057\u307e\u3059\u3002"}},
        {"Japanese with spaces around the path, a wide line",
            U"\u5143\u306e\u30d5\u30a1\u30a4\u30eb\u306f " + path +
                U" \u3068\u3057\u3066\u306e\u3053\u3057\u307e\u3059\u3002",
            widthOf(U"/home/player/.local/share/gx/save-640x1136/"),
            {U"\u5143\u306e\u30d5\u30a1\u30a4\u30eb\u306f /home/player/.local/share/gx/",
                U"save-640x1136/sqlite.db.damaged \u3068\u3057\u3066\u306e\u3053", U"\u3057\u307e\u3059\u3002"}},
        {"a name wider than the line is the only thing broken inside",
            U"Kept as /tmp/sqlite.db.damaged-long-name now.", widthOf(U"sqlite.db.dam"),
            {U"Kept as /tmp/", U"sqlite.db.dam", U"aged-long-na", U"me now."}},
        {"Japanese brackets around a path: the opening one stays with it, the closing one starts no line",
            U"\u300c" + path + U"\u300d\u3067\u3059\u3002", widthOf(U"/home/player/.local/share/"),
            {U"\u300c/home/player/.local/", U"share/gx/save-640x1136/", U"sqlite.db.damaged\u300d\u3067",
                U"\u3059\u3002"}},
    };
    // The row with the long name shows the last resort: "sqlite.db.damaged-long-name" has no slash
    // and is wider than the limit, so it is cut wherever the line is full, and its tail "me"
    // shares a line with "now.".
    for (const Case& c : cases) {
        EXPECT_EQ(lineTexts(c.text, layout.wrap(c.text, c.width)), c.lines) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
