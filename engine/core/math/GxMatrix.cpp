/*
 * Builds, multiplies and inverts 4x4 float matrices, with the vector arithmetic that goes with
 * them. Elements are stored by column, so a translation sits in entries 12 to 14, and a product a
 * * b applies b to a column vector first. Functions that write through out also return it, which
 * lets calls nest; inversion and the perspective matrix return null instead, leaving out
 * untouched, when they have no result. The view matrix is put together from the vector helpers, a
 * translation and the multiplication.
 */
#include "engine/core/math/GxMatrix.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace gx {

namespace {

constexpr int kOrder = 4;

// Element (row, column) of a column-major matrix held as 16 floats.
float& element(float* m, int row, int column)
{
    return m[kOrder * column + row];
}

void swapRows(float* m, int first, int second)
{
    for (int column = 0; column < kOrder; ++column) {
        std::swap(element(m, first, column), element(m, second, column));
    }
}

void swapColumns(float* m, int first, int second)
{
    for (int row = 0; row < kOrder; ++row) {
        std::swap(element(m, row, first), element(m, row, second));
    }
}

// Picks the largest absolute value among the rows and columns not yet used as pivots; false when
// none compares (every candidate is NaN).
bool findPivot(float* m, const int* usedPivots, int& pivotRow, int& pivotColumn)
{
    // Starting at 0 and comparing with >= lets a remainder of zeros still produce a pivot, whose
    // value the caller then rejects. A NaN fails the comparison and is passed over.
    float largest = 0.0f;
    pivotRow = -1;
    pivotColumn = -1;
    for (int row = 0; row < kOrder; ++row) {
        if (usedPivots[row] != 0) {
            continue;
        }
        for (int column = 0; column < kOrder; ++column) {
            const float magnitude = std::fabs(element(m, row, column));
            if (usedPivots[column] == 0 && magnitude >= largest) {
                largest = magnitude;
                pivotRow = row;
                pivotColumn = column;
            }
        }
    }
    return pivotRow >= 0;
}

}  // namespace

Mat4* mat4Identity(Mat4* out)
{
    std::memset(out->mat, 0, sizeof out->mat);
    out->mat[0] = 1.0f;
    out->mat[5] = 1.0f;
    out->mat[10] = 1.0f;
    out->mat[15] = 1.0f;
    return out;
}

Mat4* mat4Assign(Mat4* out, const Mat4* m)
{
    // memcpy requires source and destination not to overlap, so assigning a matrix to itself skips
    // the copy.
    if (out != m) {
        std::memcpy(out->mat, m->mat, sizeof out->mat);
    }
    return out;
}

Mat4* mat4Multiply(Mat4* out, const Mat4* a, const Mat4* b)
{
    // Each column of the product is the sum of a's four columns weighted by the entries of one
    // column of b. The row loop works on four independent floats, which the compiler turns into
    // one vector operation per column of a; the product goes to a temporary so out may alias.
    float product[16];
    for (int column = 0; column < kOrder; ++column) {
        const float* weights = &b->mat[kOrder * column];
        float* result = &product[kOrder * column];
        for (int row = 0; row < kOrder; ++row) {
            result[row] = a->mat[row] * weights[0] + a->mat[4 + row] * weights[1] + a->mat[8 + row] * weights[2]
                + a->mat[12 + row] * weights[3];
        }
    }
    std::memcpy(out->mat, product, sizeof product);
    return out;
}

// Gauss-Jordan elimination with full pivoting: each step takes the largest remaining entry, moves
// it to the diagonal, scales its row and clears its column in the other rows. The work happens on
// a copy, so out may be m and keeps its contents on failure.
Mat4* mat4Inverse(Mat4* out, const Mat4* m)
{
    float work[16];
    std::memcpy(work, m->mat, sizeof work);
    int usedPivots[kOrder] = {};
    int swappedRow[kOrder] = {};
    int swappedColumn[kOrder] = {};

    for (int step = 0; step < kOrder; ++step) {
        int pivotRow = 0;
        int pivotColumn = 0;
        if (!findPivot(work, usedPivots, pivotRow, pivotColumn)) {
            return nullptr;
        }
        // One index marks both the row and the column as used, because the swap below moves the
        // pivot's row to this very position; the row it displaces stays available.
        usedPivots[pivotColumn] = 1;
        // Bring the pivot onto the diagonal; the swap is undone on the columns at the end.
        if (pivotRow != pivotColumn) {
            swapRows(work, pivotRow, pivotColumn);
        }
        swappedRow[step] = pivotRow;
        swappedColumn[step] = pivotColumn;
        const float pivot = element(work, pivotColumn, pivotColumn);
        // As the largest magnitude left, a zero pivot means no nonzero number remains among the
        // candidates, so there is nothing to divide by.
        if (pivot == 0.0f) {
            return nullptr;
        }
        // The inverse is built in place: the pivot position takes the inverse's entry.
        const float pivotInverse = 1.0f / pivot;
        // With a pivot of 4 the entry is set to 1 and then scaled along with its row to 1 * 0.25 =
        // 0.25, its reciprocal.
        element(work, pivotColumn, pivotColumn) = 1.0f;
        for (int column = 0; column < kOrder; ++column) {
            element(work, pivotColumn, column) *= pivotInverse;
        }
        for (int row = 0; row < kOrder; ++row) {
            if (row == pivotColumn) {
                continue;
            }
            // The factor is saved before its entry is cleared. The loop below then leaves -factor
            // * pivotInverse there, which belongs to the inverse, where plain elimination would
            // leave 0.
            const float factor = element(work, row, pivotColumn);
            element(work, row, pivotColumn) = 0.0f;
            for (int column = 0; column < kOrder; ++column) {
                element(work, row, column) -= element(work, pivotColumn, column) * factor;
            }
        }
    }
    // Swapping two rows of a matrix swaps the same two columns of its inverse. The swaps build on
    // one another, so they are undone from the last to the first.
    for (int step = kOrder - 1; step >= 0; --step) {
        if (swappedRow[step] != swappedColumn[step]) {
            swapColumns(work, swappedRow[step], swappedColumn[step]);
        }
    }
    std::memcpy(out->mat, work, sizeof work);
    return out;
}

Mat4* mat4Translation(Mat4* out, float x, float y, float z)
{
    mat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

Mat4* mat4Perspective(Mat4* out, float fovyDegrees, float aspect, float zNear, float zFar)
{
    const float halfAngle = degreesToRadians(fovyDegrees * 0.5f);
    const float depth = zFar - zNear;
    const float sine = std::sin(halfAngle);
    // Depth, sine and aspect all become divisors below, and testing them before the first write is
    // what keeps out unchanged on failure.
    if (depth == 0.0f || sine == 0.0f || aspect == 0.0f) {
        return nullptr;
    }
    const float cotangent = std::cos(halfAngle) / sine;
    std::memset(out->mat, 0, sizeof out->mat);
    out->mat[0] = cotangent / aspect;
    out->mat[5] = cotangent;
    // Together with entries 11 and 14 this maps z = -zNear to -1 and z = -zFar to 1 once divided
    // by w = -z. For zNear 1 and zFar 3 the entries are -2 and -3: z = -1 gives (2 - 3) / 1 = -1,
    // z = -3 gives (6 - 3) / 3 = 1.
    out->mat[10] = -(zNear + zFar) / depth;
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / depth;
    return out;
}

Mat4* mat4Orthographic(Mat4* out, float left, float right, float bottom, float top, float zNear, float zFar)
{
    // The three differences are divisors, so the two bounds of each axis must not be equal. With
    // left 0 and right 480, x = 480 maps to 480 * 2 / 480 - 480 / 480 = 1 and x = 0 to -1.
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    std::memset(out->mat, 0, sizeof out->mat);
    out->mat[0] = 2.0f / width;
    out->mat[5] = 2.0f / height;
    out->mat[10] = -2.0f / depth;
    out->mat[12] = -(right + left) / width;
    out->mat[13] = -(top + bottom) / height;
    out->mat[14] = -(zFar + zNear) / depth;
    out->mat[15] = 1.0f;
    return out;
}

// The eye and the centre must differ and up must not be parallel to the line between them;
// otherwise a cross product or direction is zero, normalising keeps it zero, and the matrix loses
// an axis.
Mat4* mat4LookAt(Mat4* out, const Vec3* eye, const Vec3* centre, const Vec3* up)
{
    Vec3 forward;
    vec3Normalize(&forward, vec3Subtract(&forward, centre, eye));
    Vec3 upDirection;
    vec3Normalize(&upDirection, up);
    Vec3 side;
    vec3Normalize(&side, vec3Cross(&side, &forward, &upDirection));
    Vec3 trueUp;
    // Side and forward are perpendicular unit vectors, so this needs no normalising. It replaces
    // the given up, which may lean towards the view direction.
    vec3Cross(&trueUp, &side, &forward);

    Mat4 rotation;
    mat4Identity(&rotation);
    // The axes go in as rows, so multiplying takes a point's dot product with each one. Forward is
    // negated because the camera looks along negative z.
    rotation.mat[0] = side.x;
    rotation.mat[4] = side.y;
    rotation.mat[8] = side.z;
    rotation.mat[1] = trueUp.x;
    rotation.mat[5] = trueUp.y;
    rotation.mat[9] = trueUp.z;
    rotation.mat[2] = -forward.x;
    rotation.mat[6] = -forward.y;
    rotation.mat[10] = -forward.z;

    Mat4 translation;
    mat4Translation(&translation, -eye->x, -eye->y, -eye->z);
    // The translation stands on the right and so runs first, bringing the eye to the origin before
    // the turn. A centre 5 units away ends at (0, 0, -5).
    return mat4Multiply(out, &rotation, &translation);
}

float floatSquare(float x)
{
    return x * x;
}

float degreesToRadians(float degrees)
{
    return degrees * kDegreesToRadians;
}

Vec3* vec3Fill(Vec3* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

Vec3* vec3Assign(Vec3* out, const Vec3* v)
{
    if (out != v) {
        *out = *v;
    }
    return out;
}

float vec3Length(const Vec3* v)
{
    return std::sqrt(floatSquare(v->x) + floatSquare(v->y) + floatSquare(v->z));
}

Vec3* vec3Normalize(Vec3* out, const Vec3* v)
{
    const float length = vec3Length(v);
    // A zero vector stays zero here, unlike in pointNormalize, which answers with the x axis.
    if (length == 0.0f) {
        return vec3Fill(out, 0.0f, 0.0f, 0.0f);
    }
    const float scale = 1.0f / length;
    // The products are computed before vec3Fill writes, so out may be v; mat4LookAt relies on
    // this.
    return vec3Fill(out, v->x * scale, v->y * scale, v->z * scale);
}

Vec3* vec3Cross(Vec3* out, const Vec3* a, const Vec3* b)
{
    // Computed before writing, so out may be a or b.
    const Vec3 cross = {
        a->y * b->z - a->z * b->y,
        a->z * b->x - a->x * b->z,
        a->x * b->y - a->y * b->x,
    };
    *out = cross;
    return out;
}

Vec3* vec3Subtract(Vec3* out, const Vec3* a, const Vec3* b)
{
    return vec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

Vec3* vec3TransformCoord(Vec3* out, const Vec3* v, const Mat4* m)
{
    Vec4 point;
    vec4Fill(&point, v->x, v->y, v->z, 1.0f);
    Vec4 transformed;
    vec4Transform(&transformed, &point, m);
    // Dividing by w completes a perspective projection: under mat4Perspective's matrix a point at
    // z = -2 gets w = 2, which halves its x and y. A w of 0 gives non-finite coordinates.
    return vec3Fill(out, transformed.x / transformed.w, transformed.y / transformed.w, transformed.z / transformed.w);
}

Vec4* vec4Fill(Vec4* out, float x, float y, float z, float w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

Vec4* vec4Transform(Vec4* out, const Vec4* v, const Mat4* m)
{
    const float* c = m->mat;
    // The vector's w weights the translation column: 1 moves a position, 0 leaves a direction
    // unmoved. Building the result aside lets out be v.
    const Vec4 result = {
        c[0] * v->x + c[4] * v->y + c[8] * v->z + c[12] * v->w,
        c[1] * v->x + c[5] * v->y + c[9] * v->z + c[13] * v->w,
        c[2] * v->x + c[6] * v->y + c[10] * v->z + c[14] * v->w,
        c[3] * v->x + c[7] * v->y + c[11] * v->z + c[15] * v->w,
    };
    *out = result;
    return out;
}

}  // namespace gx
