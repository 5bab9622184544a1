/*
 * Runs stripJsonComments, which edits its string in place, over a table of inputs and expected
 * results.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/stripJsonComments.h"

namespace {

TEST(StripJsonCommentsTest, RemovesCommentsAndKeepsLineBreaksAndStrings)
{
    // The star that opens a block comment may also close it, so slash, star, slash is a whole
    // comment. A quote straight after a lone slash opens no string, which is why the line comment
    // behind it is still removed. An unclosed block comment runs to the end of the text.
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"", ""},
        {"{\"a\": 1} // note", "{\"a\": 1} "},
        {"{\"a\": 1} // note\n}", "{\"a\": 1} \n}"},
        {"1 // crlf\r\n2", "1 \r\n2"},
        {"a/* one\nline break */b", "a\nb"},
        {"a/* two\r\nbreaks */b", "a\r\nb"},
        {"/*/", ""},
        {"a/*/b", "ab"},
        {"x /* runs to the end", "x "},
        {"\"http://example.com/x\" // web", "\"http://example.com/x\" "},
        {"'it''s' // single", "'it''s' "},
        {"\"a\\\"//b\" // escaped quote", "\"a\\\"//b\" "},
        {"\"dir\\\\\" // after an escaped backslash", "\"dir\\\\\" "},
        {"1 / 2", "1 / 2"},
        {"a/", "a/"},
        {"/\"//x", "/\""},
        {"a/**/b/* c */d", "abd"},
        {"/*\n/ still in the comment */x", "\nx"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        stripJsonComments(text);
        EXPECT_EQ(text, c.stripped) << "from: " << c.text;
    }
}

}  // namespace
