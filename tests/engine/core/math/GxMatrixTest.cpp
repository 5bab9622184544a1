/*
 * Checks the 4x4 matrix and vector functions against small inputs with known results. A matrix is
 * 16 floats stored column by column, with the translation in elements 12 to 14. The functions
 * under test write through their first argument; where a returned pointer is checked, it is that
 * same argument, or null when mat4Inverse or mat4Perspective refuses the input. Outputs are often
 * filled with 9 beforehand, which exposes an element left unwritten and, after a refusal, one that
 * was written.
 */
#include "engine/core/math/GxMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "tests/engine/core/MatrixTestSupport.h"

namespace gx::test {
namespace {

// Must stay well below 2.6e-5, the gap between the cotangent 1.0000263 expected for 90 degrees and
// the exact 1; a looser bound would accept pi/180 as the factor.
constexpr float kMatrixTolerance = 2e-6f;

// Takes 16 floats by reference, so a longer list does not compile; a shorter braced list would be
// filled up with zeros.
Mat4 matrixOf(const float (&values)[16])
{
    Mat4 m;
    std::copy(std::begin(values), std::end(values), m.mat);
    return m;
}

Mat4 filledWith(float value)
{
    Mat4 m;
    std::fill(std::begin(m.mat), std::end(m.mat), value);
    return m;
}

TEST(GxMatrixTest, MultiplyAppliesTheRightMatrixFirstAndMayWriteOverItsInputs)
{
    struct Case {
        float a[16];
        float b[16];
        float product[16];
    };
    // The dense rows catch swapped indices that diagonal matrices hide. In the first of them,
    // column 0 of b is (1, 0, 2, 0), so element 0 of the product is 1 * 1 + 9 * 2 = 19.
    const Case cases[] = {
        // translation (1, 2, 3) x scale (2, 3, 4): scaled first, then moved.
        {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1},
            {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}},
        // scale x translation: the translation is scaled too.
        {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
            {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {1, 0, 2, 0, 0, 1, 0, 3, -1, 0, 1, 0, 4, 5, 6, 1},
            {19, 22, 25, 28, 44, 48, 52, 56, 8, 8, 8, 8, 96, 112, 128, 144}},
        {{1, 0, 2, 0, 0, 1, 0, 3, -1, 0, 1, 0, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
            {14, 22, 29, 10, 30, 46, 65, 26, 46, 70, 101, 42, 62, 94, 137, 58}},
    };
    for (const Case& c : cases) {
        const Mat4 a = matrixOf(c.a);
        const Mat4 b = matrixOf(c.b);
        Mat4 out = filledWith(9.0f);
        EXPECT_EQ(mat4Multiply(&out, &a, &b), &out);
        expectMatrix(out, c.product, 0.0f, "separate output");
        // With the output on top of an input, a product written element by element would read
        // values it had already replaced.
        Mat4 left = a;
        mat4Multiply(&left, &left, &b);
        expectMatrix(left, c.product, 0.0f, "output is a");
        Mat4 right = b;
        mat4Multiply(&right, &a, &right);
        expectMatrix(right, c.product, 0.0f, "output is b");
    }
}

TEST(GxMatrixTest, InverseTimesMatrixIsTheIdentity)
{
    const float matrices[][16] = {
        // rotation by 30 degrees about z, scaled and moved
        {1.7320508f, 1.0f, 0, 0, -1.0f, 1.7320508f, 0, 0, 0, 0, 3, 0, 10, -20, 5, 1},
        // a permutation of the axes: every diagonal entry is 0, so pivoting must swap
        {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 4, 5, 6, 1},
        // a perspective projection (element 15 is 0)
        {1.1547239f, 0, 0, 0, 0, 1.7320859f, 0, 0, 0, 0, -1.0006669f, -1, 0, 0, -1.0003334f, 0},
        {2, 1, 0, 1, 1, 3, 1, 0, 0, 1, 4, 2, 5, -2, 3, 1},
    };
    for (const auto& values : matrices) {
        const Mat4 m = matrixOf(values);
        Mat4 inverse = filledWith(9.0f);
        ASSERT_EQ(mat4Inverse(&inverse, &m), &inverse);
        Mat4 product;
        // Both orders have to give the identity. The bound is looser than kMatrixTolerance because
        // the rounding of the inverse and of the product add up, with entries as large as 20.
        mat4Multiply(&product, &m, &inverse);
        expectMatrix(product, kIdentityElements, 1e-5f, "m x inverse");
        mat4Multiply(&product, &inverse, &m);
        expectMatrix(product, kIdentityElements, 1e-5f, "inverse x m");
    }

    // Checked without mat4Multiply: the scales turn into 1/2, 1/4 and 1/8, and the move (1, 2, 3)
    // into (-1/2, -2/4, -3/8).
    const Mat4 scaleAndMove = matrixOf({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1});
    Mat4 inverse;
    ASSERT_NE(mat4Inverse(&inverse, &scaleAndMove), nullptr);
    expectMatrix(inverse, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1}, kMatrixTolerance,
        "known inverse");
}

TEST(GxMatrixTest, InverseOfASingularMatrixIsNullAndWritesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN row matters because comparisons with NaN are false: a pivot test that just asks
    // whether the pivot is too small would let it through.
    const float singular[][16] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // flattened onto the xy plane
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1},
        // two equal columns
        {1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 1},
        {nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan},
    };
    for (const auto& values : singular) {
        const Mat4 m = matrixOf(values);
        Mat4 out = filledWith(9.0f);
        EXPECT_EQ(mat4Inverse(&out, &m), nullptr);
        for (float element : out.mat) {
            EXPECT_EQ(element, 9.0f);
        }
    }
}

TEST(GxMatrixTest, PerspectiveUsesTheEnginesDegreeFactor)
{
    struct Case {
        float fovy;
        float aspect;
        float zNear;
        float zFar;
        float expected[16];
    };
    // The cotangents are those of the angle scaled by 0.017453, not pi/180: 1.0000263 for 90
    // degrees rather than 1, 1.7320859 for 60 rather than 1.7320508.
    const Case cases[] = {
        {90, 2, 1, 3, {0.50001316f, 0, 0, 0, 0, 1.0000263f, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
        {60, 1.5f, 0.5f, 1500, {1.1547239f, 0, 0, 0, 0, 1.7320859f, 0, 0, 0, 0, -1.0006669f, -1, 0, 0, -1.0003334f, 0}},
    };
    for (const Case& c : cases) {
        Mat4 out = filledWith(9.0f);
        ASSERT_EQ(mat4Perspective(&out, c.fovy, c.aspect, c.zNear, c.zFar), &out);
        expectMatrix(out, c.expected, kMatrixTolerance, "fovy " + std::to_string(c.fovy));
    }
    EXPECT_NEAR(degreesToRadians(180), 3.14154f, 1e-6f);
    EXPECT_EQ(floatSquare(-3), 9.0f);
}

TEST(GxMatrixTest, DegeneratePerspectiveIsNullAndWritesNothing)
{
    struct Case {
        float fovy;
        float aspect;
        float zNear;
        float zFar;
    };
    // Each row makes one divisor zero: the depth far - near, the tangent of half the angle, and
    // the aspect.
    const Case cases[] = {
        {60, 1.5f, 10, 10},
        {0, 1.5f, 1, 10},
        {60, 0, 1, 10},
    };
    for (const Case& c : cases) {
        Mat4 out = filledWith(9.0f);
        EXPECT_EQ(mat4Perspective(&out, c.fovy, c.aspect, c.zNear, c.zFar), nullptr);
        for (float element : out.mat) {
            EXPECT_EQ(element, 9.0f);
        }
    }
}

TEST(GxMatrixTest, OrthographicMapsTheBoxOntoTheUnitCube)
{
    Mat4 out = filledWith(9.0f);
    // A width of 480 gives the scale 2 / 480, and the offset -1 puts x = 0 at -1 and x = 480 at 1.
    // The depth range is symmetric, so its offset is 0.
    mat4Orthographic(&out, 0, 480, 0, 320, -1024, 1024);
    expectMatrix(out, {0.004166667f, 0, 0, 0, 0, 0.00625f, 0, 0, 0, 0, -0.0009765625f, 0, -1, -1, 0, 1}, 1e-9f,
        "screen");
    // An off-centre box: y runs from -1 to 3, so the scale is 2 / 4 and the offset -(3 - 1) / 4 =
    // -0.5; for z the offset is -(3 + 1) / 2 = -2.
    mat4Orthographic(&out, -2, 2, -1, 3, 1, 3);
    expectMatrix(out, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1, 0, 0, -0.5f, -2, 1}, 1e-9f, "offset");
}

TEST(GxMatrixTest, LookAtTurnsTheViewDirectionOntoNegativeZ)
{
    struct Case {
        Vec3 eye;
        Vec3 centre;
        Vec3 up;
        float expected[16];
    };
    // The first up vector has length 2 and still yields unit rows. In the last case the side and
    // up axes vanish, but the view direction is valid, so elements 10 and 14 keep 1 and -5.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 2, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        // looking from +x at the origin: x of the view is -z of the world
        {{5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1}},
        // degenerate: eye at the centre, and up along the view direction; zero rows, no NaN
        {{1, 2, 3}, {1, 2, 3}, {0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{0, 0, 5}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
    };
    for (const Case& c : cases) {
        Mat4 out = filledWith(9.0f);
        EXPECT_EQ(mat4LookAt(&out, &c.eye, &c.centre, &c.up), &out);
        expectMatrix(out, c.expected, kMatrixTolerance,
            "eye " + std::to_string(c.eye.x) + " " + std::to_string(c.eye.z));
    }
}

TEST(GxMatrixTest, Vec3NormalizeKeepsAZeroVectorZero)
{
    struct Case {
        Vec3 v;
        Vec3 expected;
    };
    // The square of 1e-30 underflows to 0, so that tiny vector counts as zero; pointNormalize
    // gives (1, 0) for such input.
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-30f, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 out;
        EXPECT_EQ(vec3Normalize(&out, &c.v), &out);
        EXPECT_NEAR(out.x, c.expected.x, kMatrixTolerance);
        EXPECT_NEAR(out.y, c.expected.y, kMatrixTolerance);
        EXPECT_NEAR(out.z, c.expected.z, kMatrixTolerance);
    }
}

TEST(GxMatrixTest, VectorOperations)
{
    Vec3 a;
    Vec3 b;
    vec3Fill(&a, 1, 0, 0);
    vec3Fill(&b, 0, 1, 0);
    Vec3 out;
    vec3Cross(&out, &a, &b);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 1.0f);
    vec3Cross(&a, &a, &b);  // the output may be an input
    // If x were stored first, a would be (0, 0, 0) by the time z = a.x * b.y - a.y * b.x is
    // computed, giving 0 instead of 1.
    EXPECT_EQ(a.z, 1.0f);
    EXPECT_EQ(a.x, 0.0f);

    vec3Fill(&a, 4, 6, 3);
    vec3Fill(&b, 1, 2, 3);
    vec3Subtract(&out, &a, &b);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 4.0f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(vec3Length(&out), 5.0f);
    vec3Assign(&a, &out);
    vec3Assign(&a, &a);
    EXPECT_EQ(a.x, 3.0f);
    EXPECT_EQ(a.y, 4.0f);

    // w = z + 1, so (2, 4, 1) becomes (2, 4, 1, 2) and divides to (1, 2, 0.5).
    const Mat4 projective = matrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1});
    vec3Fill(&a, 2, 4, 1);
    vec3TransformCoord(&out, &a, &projective);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 0.5f);

    const Mat4 dense = matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Vec4 v;
    vec4Fill(&v, 1, 2, 3, 4);
    Vec4 transformed;
    EXPECT_EQ(vec4Transform(&transformed, &v, &dense), &transformed);
    // Each result is the vector multiplied with one column: x = 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13 =
    // 90.
    EXPECT_EQ(transformed.x, 90.0f);
    EXPECT_EQ(transformed.y, 100.0f);
    EXPECT_EQ(transformed.z, 110.0f);
    EXPECT_EQ(transformed.w, 120.0f);
}

TEST(GxMatrixTest, IdentityTranslationAndAssign)
{
    Mat4 m = filledWith(9.0f);
    expectMatrix(*mat4Identity(&m), kIdentityElements, 0.0f, "identity");
    mat4Translation(&m, 1, 2, 3);
    expectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0.0f, "translation");
    Mat4 copy = filledWith(9.0f);
    mat4Assign(&copy, &m);
    mat4Assign(&copy, &copy);
    expectMatrix(copy, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0.0f, "copy");
}

}  // namespace
}  // namespace gx::test
