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
    ASSERT_NE(font, nullptr);
    const GxTextLayout layout(*font);
    struct Case {
        const char* what;
        std::u32string text;
        float width;
        std::vector<size_t> lineLengths;
    };
    const Case cases[] = {
        {"a question mark goes with the kana before it", U"\u3072\u304d\u307e\u3059\u304b\uff1f", 100, {4, 2}},
        {"a full stop and a closing quote likewise", U"\u3059\u304d\u3002\u300d", 60, {1, 3}},
        {"an opening bracket goes with the kana after it", U"\u3042\u300c\u3044\u3046\u300d", 40, {1, 2, 2}},
        {"the prolonged-sound mark stays with its kana", U"\u30a2\u30b1\u30fc\u30ad", 40, {1, 2, 1}},
        {"marks alone, no place to break: broken where full", U"\uff1f\uff1f\uff1f\uff1f", 40, {2, 2}},
        {"kana without marks break anywhere", U"\u3053\u3093\u306b\u3061\u306f", 40, {2, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> lengths;
        for (const GxTextLine& line : layout.wrap(c.text, c.width)) {
            lengths.push_back(line.glyphs.size());
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
