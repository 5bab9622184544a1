/*
 * Checks readWholeNumber on a table of texts against the range 1 to 300, then at the ends of long
 * itself.
 */
#include "tools/common/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace gxtool {
namespace {

TEST(CommandLineTest, AWholeNumberIsReadOnlyWhenTheWholeTextIsOneWithinItsRange)
{
    const struct {
        const char* text;
        bool read;
        long value;
    } cases[] = {
        {"1", true, 1},
        {"250", true, 250},
        {"300", true, 300},
        {"+7", true, 7},
        {"0", false, 0},
        {"301", false, 0},
        {"-5", false, 0},
        {"", false, 0},
        {"12x", false, 0},
        {"12 ", false, 0},
        {"x12", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // -1 lies outside the range, so a write on refusal would show.
        long value = -1;
        EXPECT_EQ(readWholeNumber(c.text, 1, 300, &value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.read ? c.value : -1) << '"' << c.text << "\": a refused text leaves the number as it was";
    }
}

TEST(CommandLineTest, ANumberPastWhatALongHoldsIsRefusedEvenWhenTheRangeGoesToItsEnd)
{
    long value = 0;
    EXPECT_TRUE(readWholeNumber(std::to_string(LONG_MAX), 0, LONG_MAX, &value));
    EXPECT_EQ(value, LONG_MAX);
    // One more digit makes the number about ten times too large. strtol would clamp it to
    // LONG_MAX, which lies inside this range, so a range check alone would let it through.
    EXPECT_FALSE(readWholeNumber(std::to_string(LONG_MAX) + "0", 0, LONG_MAX, &value));
    EXPECT_FALSE(readWholeNumber("-" + std::to_string(LONG_MAX) + "0", LONG_MIN, LONG_MAX, &value));
    EXPECT_EQ(value, LONG_MAX);
}

}  // namespace
}  // namespace gxtool
