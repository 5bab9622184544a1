// The 4x4 matrix and vector maths behind the engine's own matrix stacks: OpenGL ES 2.0 has no
// fixed-function matrices, so the director builds its projections here, every node visit
// multiplies its transform onto the model-view matrix, and the camera builds its look-at view.
// Every operation writes its result through an output pointer and returns that pointer.
#pragma once

namespace gx {

// Column-major: element 4 * column + row, so the translation sits in elements 12, 13 and 14 and
// a point is transformed as M x (x, y, z, 1).
struct alignas(16) Mat4 {
    float mat[16];
};

struct Vec3 {
    float x;
    float y;
    float z;
};

struct Vec4 {
    float x;
    float y;
    float z;
    float w;
};

// The engine's degrees-to-radians factor. It is this rounded value, not pi/180, and stays so: the
// projections the game's screens were laid out with are built from it.
constexpr float kDegreesToRadians = 0.017453f;

Mat4* mat4Identity(Mat4* out);
Mat4* mat4Assign(Mat4* out, const Mat4* m);
// out = a x b: b is applied to a point first. out may be a or b.
Mat4* mat4Multiply(Mat4* out, const Mat4* a, const Mat4* b);
// Gauss-Jordan elimination with full pivoting. A singular matrix (a zero pivot) writes nothing
// and gives null.
Mat4* mat4Inverse(Mat4* out, const Mat4* m);
Mat4* mat4Translation(Mat4* out, float x, float y, float z);
// The gluPerspective matrix, fovy in degrees. When far equals near, or the angle or aspect is 0,
// nothing is written and null is returned.
Mat4* mat4Perspective(Mat4* out, float fovyDegrees, float aspect, float zNear, float zFar);
// The glOrtho matrix.
Mat4* mat4Orthographic(Mat4* out, float left, float right, float bottom, float top, float zNear, float zFar);
// The gluLookAt matrix. Degenerate directions (eye at the centre, up along the view direction)
// give zero rows rather than NaN, since vec3Normalize keeps a zero vector zero.
Mat4* mat4LookAt(Mat4* out, const Vec3* eye, const Vec3* centre, const Vec3* up);

float floatSquare(float x);
float degreesToRadians(float degrees);

Vec3* vec3Fill(Vec3* out, float x, float y, float z);
Vec3* vec3Assign(Vec3* out, const Vec3* v);
float vec3Length(const Vec3* v);
// A zero vector has no direction and stays zero instead of becoming NaN.
Vec3* vec3Normalize(Vec3* out, const Vec3* v);
Vec3* vec3Cross(Vec3* out, const Vec3* a, const Vec3* b);
Vec3* vec3Subtract(Vec3* out, const Vec3* a, const Vec3* b);
// (x, y, z, 1) transformed by m, then divided by the resulting w.
Vec3* vec3TransformCoord(Vec3* out, const Vec3* v, const Mat4* m);

Vec4* vec4Fill(Vec4* out, float x, float y, float z, float w);
// out = m x v.
Vec4* vec4Transform(Vec4* out, const Vec4* v, const Mat4* m);

}  // namespace gx
