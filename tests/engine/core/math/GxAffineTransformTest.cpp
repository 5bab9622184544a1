/*
 * Checks the arithmetic of 2D affine transforms: joining, translating, rotating, mapping points
 * and rectangles, inverting and widening to a 4x4 matrix. A point maps to x' = a*x + c*y + tx and
 * y' = b*x + d*y + ty, and the expected values follow from that. Most results are compared within
 * a tolerance through expectTransform(), while the identity given for a singular input and the 4x4
 * matrix must match exactly.
 */
#include "engine/core/math/GxAffineTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace gx {
namespace {

constexpr float kTransformTolerance = 1e-5f;
// Half of pi as a float. Its cosine is not exactly 0, one reason why the results are compared with
// a tolerance.
constexpr float kHalfPi = 1.5707964f;

// Compares field by field, so a failure names the field that is off, and the label tells which
// call produced it.
void expectTransform(const GxAffineTransform& actual, const GxAffineTransform& expected, const char* label)
{
    EXPECT_NEAR(actual.a, expected.a, kTransformTolerance) << label;
    EXPECT_NEAR(actual.b, expected.b, kTransformTolerance) << label;
    EXPECT_NEAR(actual.c, expected.c, kTransformTolerance) << label;
    EXPECT_NEAR(actual.d, expected.d, kTransformTolerance) << label;
    EXPECT_NEAR(actual.tx, expected.tx, kTransformTolerance) << label;
    EXPECT_NEAR(actual.ty, expected.ty, kTransformTolerance) << label;
}

TEST(GxAffineTransformTest, ConcatAppliesTheFirstTransformFirst)
{
    const GxAffineTransform translation = makeAffineTransform(1, 0, 0, 1, 10, 0);
    // Maps (x, y) to (y, -x), a clockwise quarter turn when y points up.
    const GxAffineTransform rotation = makeAffineTransform(0, -1, 1, 0, 0, 0);
    const GxAffineTransform combined = affineConcat(translation, rotation);
    expectTransform(combined, makeAffineTransform(0, -1, 1, 0, 0, -10), "translate then rotate");
    // The origin moves to (10, 0) first and is then turned to (0, -10). In the other order it
    // stays put under the rotation and ends at (10, 0).
    const GxPoint origin = applyAffineToPoint(GxPoint(0, 0), combined);
    EXPECT_NEAR(origin.x, 0.0f, kTransformTolerance);
    EXPECT_NEAR(origin.y, -10.0f, kTransformTolerance);

    expectTransform(affineConcat(rotation, translation), makeAffineTransform(0, -1, 1, 0, 10, 0), "rotate then translate");
    expectTransform(affineConcat(kAffineIdentity, rotation), rotation, "identity first");
}

TEST(GxAffineTransformTest, TranslateAndRotateHappenBeforeTheTransform)
{
    // Scales by 2 and 3, then moves by (5, 7). Translating by (1, 1) beforehand sends the origin
    // to (2 + 5, 3 + 7) = (7, 10).
    const GxAffineTransform scale = makeAffineTransform(2, 0, 0, 3, 5, 7);
    // The offset is scaled too, since it happens in the transform's own space.
    expectTransform(affineTranslate(scale, 1, 1), makeAffineTransform(2, 0, 0, 3, 7, 10), "translate");
    expectTransform(affineRotate(scale, kHalfPi), makeAffineTransform(0, 3, -2, 0, 5, 7), "rotate");
    // The rotated transform maps (1, 0) first to (0, 1), then scales and moves it.
    const GxPoint mapped = applyAffineToPoint(GxPoint(1, 0), affineRotate(scale, kHalfPi));
    EXPECT_NEAR(mapped.x, 5.0f, kTransformTolerance);
    EXPECT_NEAR(mapped.y, 10.0f, kTransformTolerance);
    expectTransform(affineIdentity(), makeAffineTransform(1, 0, 0, 1, 0, 0), "identity");
}

TEST(GxAffineTransformTest, ApplyToRectGivesTheBoundsOfTheMappedCorners)
{
    struct Case {
        GxAffineTransform transform;
        GxRect rect;
        GxRect expected;
    };
    // The quarter turn sends x 0..10 and y 0..20 to x 0..20 and y -10..0, so width and height
    // change places. Mirroring moves the origin to -10 and keeps the width positive. Turned by 45
    // degrees, the square of side 2 gets bounds as wide as its diagonal, about 2.828.
    const Case cases[] = {
        {makeAffineTransform(0, -1, 1, 0, 0, 0), GxRect(0, 0, 10, 20), GxRect(0, -10, 20, 10)},
        {makeAffineTransform(2, 0, 0, 2, 4, 6), GxRect(1, 1, 10, 20), GxRect(6, 8, 20, 40)},
        {makeAffineTransform(-1, 0, 0, 1, 0, 0), GxRect(0, 0, 10, 20), GxRect(-10, 0, 10, 20)},
        {makeAffineTransform(0.70710677f, 0.70710677f, -0.70710677f, 0.70710677f, 0, 0), GxRect(0, 0, 2, 2),
            GxRect(-1.4142135f, 0, 2.828427f, 2.828427f)},
    };
    for (const Case& c : cases) {
        const GxRect mapped = applyAffineToRect(c.rect, c.transform);
        EXPECT_NEAR(mapped.origin.x, c.expected.origin.x, kTransformTolerance);
        EXPECT_NEAR(mapped.origin.y, c.expected.origin.y, kTransformTolerance);
        EXPECT_NEAR(mapped.size.width, c.expected.size.width, kTransformTolerance);
        EXPECT_NEAR(mapped.size.height, c.expected.size.height, kTransformTolerance);
    }
}

TEST(GxAffineTransformTest, InvertUndoesTheTransform)
{
    struct Case {
        GxAffineTransform transform;
        GxAffineTransform inverse;
    };
    // For the first pair x' = 2x + 4, hence x = 0.5x' - 2: the inverse's offset is the negated
    // offset after scaling back. The shear is undone by the opposite shear.
    const Case cases[] = {
        {makeAffineTransform(2, 0, 0, 2, 4, 6), makeAffineTransform(0.5f, 0, 0, 0.5f, -2, -3)},
        {makeAffineTransform(0, -1, 1, 0, 0, -10), makeAffineTransform(0, 1, -1, 0, -10, 0)},
        {makeAffineTransform(1, 0, 0.5f, 1, 0, 0), makeAffineTransform(1, 0, -0.5f, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        // Starts as all zeros, which matches none of the expected inverses, so a call that wrote
        // nothing would be noticed.
        GxAffineTransform checked = {};
        ASSERT_TRUE(affineInvertChecked(c.transform, &checked));
        expectTransform(checked, c.inverse, "checked");
        expectTransform(affineInvert(c.transform), c.inverse, "invert");
        // Independent of the table's values: a transform followed by its inverse must cancel out.
        expectTransform(affineConcat(c.transform, affineInvert(c.transform)), kAffineIdentity, "round trip");
    }
}

// A node scaled to 0 has no inverse: the result is the identity, never NaN or infinite values.
TEST(GxAffineTransformTest, InvertingASingularTransformGivesTheIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the third entry 1*4 - 2*2 is 0 although no field is. For 1e-20 the determinant is about
    // 1e-40, still above 0 as a float, but its reciprocal of 1e40 exceeds the float range. The
    // last entry has determinant 1 and fails only through its infinite offset.
    const GxAffineTransform singular[] = {
        makeAffineTransform(0, 0, 0, 0, 5, 5),
        makeAffineTransform(0, 0, 0, 1, 5, 5),
        makeAffineTransform(1, 2, 2, 4, 0, 0),
        // The determinant underflows to 0, or is so small that its reciprocal overflows.
        makeAffineTransform(1e-30f, 0, 0, 1e-30f, 0, 0),
        makeAffineTransform(1e-20f, 0, 0, 1e-20f, 0, 0),
        makeAffineTransform(nan, 0, 0, 1, 0, 0),
        makeAffineTransform(1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0),
    };
    for (const GxAffineTransform& t : singular) {
        // Filled with 7 so that a partial write shows: on failure the checked form must leave the
        // output alone, whereas affineInvert() returns the identity.
        const GxAffineTransform sentinel = makeAffineTransform(7, 7, 7, 7, 7, 7);
        GxAffineTransform checked = sentinel;
        EXPECT_FALSE(affineInvertChecked(t, &checked)) << t.a << " " << t.d;
        expectTransform(checked, sentinel, "untouched");
        const GxAffineTransform inverse = affineInvert(t);
        // Exact comparison is right here, since the identity is returned as such and not computed.
        // A NaN would fail too, as it equals nothing.
        EXPECT_EQ(inverse.a, 1.0f);
        EXPECT_EQ(inverse.b, 0.0f);
        EXPECT_EQ(inverse.c, 0.0f);
        EXPECT_EQ(inverse.d, 1.0f);
        EXPECT_EQ(inverse.tx, 0.0f);
        EXPECT_EQ(inverse.ty, 0.0f);
    }
}

TEST(GxAffineTransformTest, ToMat4PlacesTheTransformInTheXYPlane)
{
    Mat4 m;
    // Starting from 9 everywhere proves that all 16 elements are written, the zeros included.
    std::fill(std::begin(m.mat), std::end(m.mat), 9.0f);
    affineToMat4(makeAffineTransform(1, 2, 3, 4, 5, 6), &m);
    // Read four at a time, these are the columns: (a, b) and (c, d) in the first two, an unchanged
    // z axis in the third, and the offset (5, 6) in the last.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.mat[i], expected[i]) << i;
    }
}

}  // namespace
}  // namespace gx
