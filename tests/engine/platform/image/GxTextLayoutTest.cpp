#include "engine/platform/image/GxTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"surrogate", "\xED\xA0\x80", {U"\uFFFD"}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {U"\uFFFD"}},
        {"sequence cut by the end", "k\xE3\x81", {U"k\uFFFD"}},
        {"sequence cut by a plain byte", "\xE3\x81q", {U"\uFFFDq"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GxTextLayout::paragraphsOf(c.text), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
