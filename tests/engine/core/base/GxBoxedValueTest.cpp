/*
 * Checks what the boxed value types return from their factories and how copy and equals behave on
 * them.
 */
#include "engine/core/base/GxBool.h"
#include "engine/core/base/GxDouble.h"
#include "engine/core/base/GxInteger.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxBoxedValueTest = PoolTest;

TEST_F(GxBoxedValueTest, FactoriesHandTheValueToThePool)
{
    // The smallest int32_t is written as a subtraction because 2147483648 does not fit in an int.
    for (int32_t value : {0, -1, 2147483647, -2147483647 - 1}) {
        GxInteger* boxed = GxInteger::create(value);
        EXPECT_EQ(boxed->getValue(), value);
        EXPECT_EQ(boxed->getReferenceCount(), 1u);
        EXPECT_EQ(boxed->getAutoreleaseCount(), 1u);
    }
    EXPECT_TRUE(GxBool::create(true)->getValue());
    EXPECT_FALSE(GxBool::create(false)->getValue());
    auto* number = new GxDouble(0.125);
    // 0.125 is a power of two and so exact in binary, which allows a plain equality check.
    EXPECT_EQ(number->getValue(), 0.125);
    number->release();
}

// Equality is identity here: two boxes with the same value differ.
TEST_F(GxBoxedValueTest, BoolsAndIntegersHaveNoCopyAndEqualOnlyThemselves)
{
    GxInteger* one = GxInteger::create(1);
    GxInteger* otherOne = GxInteger::create(1);
    GxBool* yes = GxBool::create(true);
    EXPECT_EQ(one->copy(), nullptr);
    EXPECT_EQ(yes->copy(), nullptr);
    EXPECT_TRUE(one->equals(one));
    EXPECT_FALSE(one->equals(otherOne));
    EXPECT_FALSE(yes->equals(GxBool::create(true)));
}

}  // namespace
}  // namespace gx::test
