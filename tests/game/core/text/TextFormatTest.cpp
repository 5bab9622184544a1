// Texts composed from master-data formats: the directives the game's formats use take their
// arguments, and whatever else a format holds is printed as it was written.
#include "game/core/text/textFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFormatTest, DirectivesTakeArgumentsOfTheirKindOnly)
{
    // A width pads on the left, with "-" on the right and with "0" by zeros: 42 in %5d gets three
    // blanks before it, 7 in %-4d three after it, and 5 in %03i becomes 005. Positional directives
    // count arguments from 1, so %2% can stand before %1% and one argument can be used twice.
    const struct {
        const char* format;
        std::string result;
        std::string expected;
    } cases[] = {
        {"%d匹出荷しました。", formatText("%d匹出荷しました。", {12}), "12匹出荷しました。"},
        {"%s and %s", formatText("%s and %s", {"pa", "pb"}), "pa and pb"},
        {"three names", formatText("%sと%sから%sが", {"a", "b", "c"}), "aとbからcが"},
        {"flags and width", formatText("[%5d|%-4d|%03i|%u]", {42, 7, 5, 9}), "[   42|7   |005|9]"},
        {"a text's width", formatText("[%6s]", {"ab"}), "[    ab]"},
        {"percent sign", formatText("100%% %d", {3}), "100% 3"},
        {"positional", formatText("%2%を%1%ゴールドで", {300, "ガチャ"}), "ガチャを300ゴールドで"},
        {"positional repeated", formatText("%1%-%1%", {"x"}), "x-x"},
        {"negative", formatText("%d", {-2147483647 - 1}), "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.format;
    }
}

TEST(TextFormatTest, WhateverTheFormatHoldsBeyondItsArgumentsIsPrintedAsText)
{
    // A directive that cannot be filled stays as written, while the rest is still composed: "%d
    // and %d" with the single argument 1 gives "1 and %d".
    const struct {
        const char* why;
        std::string result;
        // The text with a NUL is built with its length of 4, as a plain literal would end at the
        // NUL; comparing std::string then covers the bytes behind it.
        std::string expected;
    } cases[] = {
        {"a text directive given a number", formatText("%s匹", {5}), "%s匹"},
        {"a number directive given a text", formatText("%d ok", {"name"}), "%d ok"},
        {"no argument left", formatText("%d and %d", {1}), "1 and %d"},
        {"no arguments at all", formatText("%s%n%x%p", {}), "%s%n%x%p"},
        {"directives printf would write through", formatText("%n%hn%lln", {1}), "%n%hn%lln"},
        {"other conversions", formatText("%x %f %c %ld", {255}), "%x %f %c %ld"},
        {"a width past three digits", formatText("%99999d", {1}), "%99999d"},
        {"a precision", formatText("%.3s", {"abcdef"}), "%.3s"},
        {"flags a directive does not take", formatText("%#d %0s %+s", {1, "a", "b"}), "%#d %0s %+s"},
        {"positional past the arguments", formatText("%3% %9%", {"a"}), "%3% %9%"},
        {"a lone percent sign at the end", formatText("50%", {1}), "50%"},
        {"a nul byte inside", formatText(std::string("a%\0d", 4), {1}), std::string("a%\0d", 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.why;
    }
}

TEST(TextFormatTest, ALongTextStaysWhole)
{
    const std::string name(5000, 'n');
    EXPECT_EQ(formatText("<%s>", {name}), "<" + name + ">");
    // A width is a minimum and never cuts: 5000 characters are more than 999, so nothing is padded
    // or lost.
    EXPECT_EQ(formatText("<%999s>", {name}), "<" + name + ">") << "a width narrower than the text";
}

}  // namespace
