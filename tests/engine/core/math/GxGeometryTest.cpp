/*
 * Pins down the parsers, rectangle checks, point arithmetic and clamping of the geometry types by
 * comparing results with fixed numbers. Table-driven tests loop over a local Case array and stream
 * the input into the assertion, so a failure names its row. Parsing is covered in layers:
 * splitBracedPair yields two strings, parsePoint and parseSize turn a text into two floats, and
 * parseRect turns nested pairs into a rectangle. Rejected text gives zeros, not an error. The
 * tests share no mutable state, so their order does not matter.
 */
#include "engine/core/math/GxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx {
namespace {

// Absolute bound for results up to about 3, where neighbouring floats lie at most 2.4e-7 apart, so
// a few roundings pass.
constexpr float kGeometryTolerance = 1e-6f;

TEST(GxGeometryTest, ParsePointAcceptsOnlyOneBracedPairOfTwoParts)
{
    struct Case {
        const char* text;
        float x;
        float y;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // A pair that cannot be split zeroes both numbers, while a part that is no number zeroes just
    // itself: {7,b} gives (7, 0), but {1,} gives (0, 0) because an empty part spoils the pair.
    // Text outside the braces and blanks around a number are ignored.
    const Case cases[] = {
        {"{1,2}", 1.0f, 2.0f},
        {"{10,20.5}", 10.0f, 20.5f},
        {"{-3.25,1e2}", -3.25f, 100.0f},
        {"x{ 3 , 4 }y", 3.0f, 4.0f},
        {"{a,b}", 0.0f, 0.0f},
        {"{7,b}", 7.0f, 0.0f},
        {"{1,2,3}", 0.0f, 0.0f},
        {"{,2}", 0.0f, 0.0f},
        {"{1,}", 0.0f, 0.0f},
        {"{,}", 0.0f, 0.0f},
        {"{}", 0.0f, 0.0f},
        {"1,2", 0.0f, 0.0f},
        {"{1,2", 0.0f, 0.0f},
        {"1,2}", 0.0f, 0.0f},
        {"}1,2{", 0.0f, 0.0f},
        {"{1{,2}", 0.0f, 0.0f},
        {"{{1,2}}", 0.0f, 0.0f},
        {"", 0.0f, 0.0f},
        {nullptr, 0.0f, 0.0f},
        // Beyond the float range: the infinity of its sign, not an undefined narrowing.
        {"{1e39,-1e39}", infinity, -infinity},
    };
    for (const Case& c : cases) {
        const char* shown = c.text == nullptr ? "(null)" : c.text;
        const GxPoint point = parsePoint(c.text);
        EXPECT_EQ(point.x, c.x) << shown;
        EXPECT_EQ(point.y, c.y) << shown;
        const GxSize size = parseSize(c.text);
        EXPECT_EQ(size.width, c.x) << shown;
        EXPECT_EQ(size.height, c.y) << shown;
    }
}

TEST(GxGeometryTest, SplitBracedPairKeepsBlanksAndEmptiesThePartsOnFailure)
{
    std::vector<std::string> parts;
    // The first closing brace after the opening one ends the pair; taking the last would make the
    // second part "two}post". Blanks stay in the parts, so a caller has to cope with them.
    ASSERT_TRUE(splitBracedPair("pre{ 1 ,two}post}", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{" 1 ", "two"}));

    // Old content shows that a failing call clears the vector instead of leaving it as it was.
    parts = {"stale"};
    EXPECT_FALSE(splitBracedPair("{1,2,3}", parts));
    EXPECT_TRUE(parts.empty());
    parts = {"stale"};
    EXPECT_FALSE(splitBracedPair("no braces", parts));
    EXPECT_TRUE(parts.empty());
}

TEST(GxGeometryTest, ParseRectNeedsThreeClosingBracesAndTwoPairs)
{
    struct Case {
        const char* text;
        GxRect expected;
    };
    // The text ends at the third closing brace, so a fourth is ignored and two are too few. One
    // bad pair discards the whole rectangle: {{1,2},{3}} loses its valid origin too.
    const Case cases[] = {
        {"{{1,2},{3,4}}", GxRect(1, 2, 3, 4)},
        {"{{0,0},{64,32}}", GxRect(0, 0, 64, 32)},
        {" { { -1.5 , 2 } , { 3 , 4e1 } } tail", GxRect(-1.5f, 2, 3, 40)},
        {"{{1,2},{3,4}}}", GxRect(1, 2, 3, 4)},
        {"{{1,2},{3,4}", GxRect()},
        {"{{1,2,3},{4,5}}", GxRect()},
        {"{{1,2},{3}}", GxRect()},
        {"{{1,2}{3,4}}", GxRect()},
        {"{1,2,3,4}}}", GxRect()},
        // The closing braces come before the opening one: nothing lies between them.
        {"}}}{{1,2},{3,4}", GxRect()},
        {"", GxRect()},
        {nullptr, GxRect()},
    };
    for (const Case& c : cases) {
        const char* shown = c.text == nullptr ? "(null)" : c.text;
        const GxRect rect = parseRect(c.text);
        EXPECT_EQ(rect.origin.x, c.expected.origin.x) << shown;
        EXPECT_EQ(rect.origin.y, c.expected.origin.y) << shown;
        EXPECT_EQ(rect.size.width, c.expected.size.width) << shown;
        EXPECT_EQ(rect.size.height, c.expected.size.height) << shown;
    }
}

TEST(GxGeometryTest, ContainsPointIncludesAllEdgesAndRejectsNaN)
{
    struct Case {
        GxRect rect;
        GxPoint point;
        bool contained;
    };
    // A comparison with NaN is false, so the check has to ask whether the point lies inside;
    // asking whether it lies outside and negating the answer would accept NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {GxRect(0, 0, 10, 10), GxPoint(10, 10), true},
        {GxRect(0, 0, 10, 10), GxPoint(0, 5), true},
        {GxRect(0, 0, 10, 10), GxPoint(0, 0), true},
        {GxRect(0, 0, 10, 10), GxPoint(10.001f, 5), false},
        {GxRect(0, 0, 10, 10), GxPoint(5, -0.001f), false},
        {GxRect(0, 0, 10, 10), GxPoint(nan, 5), false},
        {GxRect(0, 0, 10, 10), GxPoint(5, nan), false},
        // Not normalised: a negative width spans nothing.
        {GxRect(10, 0, -10, 10), GxPoint(5, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.containsPoint(c.point), c.contained) << c.point.x << ", " << c.point.y;
    }
}

TEST(GxGeometryTest, RectanglesTouchingAtAnEdgeOrCornerIntersect)
{
    struct Case {
        GxRect other;
        bool intersects;
    };
    const GxRect base(0, 0, 10, 10);
    // The four rejected rectangles each miss the base on one side by 0.5; the one at x = -5.5 with
    // width 5 ends at -0.5. The 20 by 20 one has no corner inside the base, so testing its corners
    // alone would miss the overlap.
    const Case cases[] = {
        {GxRect(10, 10, 5, 5), true},
        {GxRect(10, 0, 5, 5), true},
        {GxRect(-5, -5, 5, 5), true},
        {GxRect(2, 2, 2, 2), true},
        {GxRect(-5, -5, 20, 20), true},
        {GxRect(10.5f, 0, 5, 5), false},
        {GxRect(0, 10.5f, 5, 5), false},
        {GxRect(-5.5f, 0, 5, 5), false},
        {GxRect(0, -5.5f, 5, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.intersects(c.other), c.intersects) << c.other.origin.x << ", " << c.other.origin.y;
        EXPECT_EQ(c.other.intersects(base), c.intersects) << c.other.origin.x << ", " << c.other.origin.y;
    }
}

TEST(GxGeometryTest, EqualsUsesTheSinglePrecisionEpsilonStrictly)
{
    struct Case {
        float delta;
        bool equal;
    };
    // The last row is the float epsilon itself, 2^-23, which already counts as different. Against
    // zero the difference equals delta, with no rounding to blur the limit.
    const Case cases[] = {
        {0.0f, true},
        {1e-8f, true},
        {-1e-8f, true},
        {1e-6f, false},
        {1.1920929e-7f, false},
    };
    for (const Case& c : cases) {
        // delta goes into one field per line, so an equals that ignored that field would report
        // 1e-6 as equal.
        EXPECT_EQ(GxPoint(0, 0).equals(GxPoint(c.delta, 0)), c.equal) << c.delta;
        EXPECT_EQ(GxPoint(0, 0).equals(GxPoint(0, c.delta)), c.equal) << c.delta;
        EXPECT_EQ(GxSize(0, 0).equals(GxSize(0, c.delta)), c.equal) << c.delta;
        EXPECT_EQ(GxRect(0, 0, 0, 0).equals(GxRect(0, 0, c.delta, 0)), c.equal) << c.delta;
        EXPECT_EQ(GxRect(0, 0, 0, 0).equals(GxRect(0, c.delta, 0, 0)), c.equal) << c.delta;
    }
}

TEST(GxGeometryTest, PointNormalizeGivesUnitLengthAndTheXAxisForZero)
{
    struct Case {
        GxPoint point;
        GxPoint expected;
    };
    // A zero point has no direction and gets (1, 0), whereas vec3Normalize leaves a zero vector
    // zero.
    const Case cases[] = {
        {GxPoint(0, 0), GxPoint(1, 0)},
        {GxPoint(3, 4), GxPoint(0.6f, 0.8f)},
        {GxPoint(0, -2), GxPoint(0, -1)},
        // The squared length underflows to 0, so this counts as a zero point rather than dividing by 0.
        {GxPoint(1e-30f, 0), GxPoint(1, 0)},
    };
    for (const Case& c : cases) {
        const GxPoint normal = pointNormalize(c.point);
        EXPECT_NEAR(normal.x, c.expected.x, kGeometryTolerance) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(normal.y, c.expected.y, kGeometryTolerance) << c.point.x << ", " << c.point.y;
    }
}

TEST(GxGeometryTest, PointFunctionsMeasureLengthDistanceAndAngle)
{
    EXPECT_FLOAT_EQ(pointLength(GxPoint(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(pointDistance(GxPoint(1, 1), GxPoint(4, 5)), 5.0f);
    // The angle is in radians from the positive x axis. (-1, 0) has to give pi, which the
    // arctangent of y / x could not: it is 0 there.
    EXPECT_NEAR(pointAngle(GxPoint(0, 1)), 1.5707964f, kGeometryTolerance);
    EXPECT_NEAR(pointAngle(GxPoint(-1, 0)), 3.1415927f, kGeometryTolerance);

    const GxPoint sum = GxPoint(1, 2) + GxPoint(3, 5);
    const GxPoint difference = GxPoint(1, 2) - GxPoint(3, 5);
    const GxPoint flipped = -GxPoint(1, -2);
    const GxPoint scaled = GxPoint(1, 2) * 3.0f;
    const GxPoint divided = GxPoint(3, 6) / 3.0f;
    EXPECT_TRUE(sum.equals(GxPoint(4, 7)));
    EXPECT_TRUE(difference.equals(GxPoint(-2, -3)));
    EXPECT_TRUE(flipped.equals(GxPoint(-1, 2)));
    EXPECT_TRUE(scaled.equals(GxPoint(3, 6)));
    EXPECT_TRUE(divided.equals(GxPoint(1, 2)));
    EXPECT_TRUE(GxSize(GxPoint(5, 6)).equals(GxSize(5, 6)));
}

TEST(GxGeometryTest, ClampFloatTakesTheBoundsInEitherOrder)
{
    struct Case {
        float value;
        float bound1;
        float bound2;
        float expected;
    };
    // The smaller bound is the lower one whatever its position: for -1 with 10 and 0 the result is
    // 0, while taking 10 as the lower limit would give 10.
    const Case cases[] = {
        {5, 10, 0, 5},
        {-1, 10, 0, 0},
        {11, 0, 10, 10},
        {11, 10, 0, 10},
        {-1, 0, 10, 0},
        {3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampFloat(c.value, c.bound1, c.bound2), c.expected)
            << c.value << " in " << c.bound1 << ".." << c.bound2;
    }
}

TEST(GxGeometryTest, DefaultsAndAssignmentSetEveryField)
{
    const GxRect zero;
    EXPECT_TRUE(zero.equals(kRectZero));
    EXPECT_TRUE(GxPoint().equals(kPointZero));
    EXPECT_TRUE(GxSize().equals(kSizeZero));

    GxRect rect;
    // The order is x, y, width, height, so the far edges are 1 + 3 = 4 and 2 + 4 = 6.
    rect.assign(1, 2, 3, 4);
    EXPECT_EQ(rect.minX(), 1.0f);
    EXPECT_EQ(rect.maxX(), 4.0f);
    EXPECT_EQ(rect.minY(), 2.0f);
    EXPECT_EQ(rect.maxY(), 6.0f);
    GxSize size;
    size.assign(7, 8);
    EXPECT_EQ(size.width, 7.0f);
    EXPECT_EQ(size.height, 8.0f);
}

}  // namespace
}  // namespace gx
