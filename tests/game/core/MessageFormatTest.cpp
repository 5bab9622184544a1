/*
 * Feeds formatMessage a table of formats and compares the whole result: values fill the
 * placeholders from left to right, surplus values are dropped, and a placeholder without a value
 * becomes empty, so "%s %s %s %s" with a and b ends in two spaces.
 */
#include "game/core/messageFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageFormatTest, PlacesTakeTheValuesInOrderAndNothingElseIsInterpreted)
{
    const struct {
        const char* format;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"%d匹出荷しました。", {"100"}, "100匹出荷しました。"},
        {"%sと%sから%sが生まれました", {"ポンビ", "ポンビア", "ポンブルー"}, "ポンビとポンビアからポンブルーが生まれました"},
        {"あたらしいなかま %s", {"a", "b", "c"}, "あたらしいなかま a"},
        {"%s %s %s %s", {"a", "b"}, "a b  "},
        {"%n%p%x %%d 100%", {"a"}, "%n%p%x %d 100%"},
        {"%5d|%-3s|%.2u", {"7", "x", "9"}, "7|x|9"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMessage(c.format, c.values), c.expected) << c.format;
    }
}

}  // namespace
