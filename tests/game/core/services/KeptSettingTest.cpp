/*
 * Counts the reads behind two cached settings of different types: get() reads at first use and
 * keeps the result, and forgetAll() makes both read again at their next get().
 */
#include "game/core/services/KeptSetting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeptSettingTest, ReadAtFirstUseKeptAfterwardsAndReadAgainOnlyAfterForgetAll)
{
    int source = 3;
    int reads = 0;
    KeptSetting<int> number([&] {
        ++reads;
        return source;
    });
    KeptSetting<std::string> text([&] { return std::to_string(source); });
    EXPECT_EQ(reads, 0) << "nothing is read before the first use";

    EXPECT_EQ(number.get(), 3);
    source = 4;
    EXPECT_EQ(number.get(), 3);
    EXPECT_EQ(reads, 1);
    // First used after source became 4, so text holds "4" while number still holds 3.
    EXPECT_EQ(text.get(), "4");

    source = 5;
    KeptSettings::forgetAll();
    EXPECT_EQ(reads, 1) << "forgetting reads nothing itself";
    EXPECT_EQ(number.get(), 5);
    EXPECT_EQ(text.get(), "5") << "every type of kept value is forgotten";
    EXPECT_EQ(number.get(), 5);
    EXPECT_EQ(reads, 2);
}

}  // namespace
