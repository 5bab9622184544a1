// The 2D affine transform in which nodes keep their placement (position, rotation, scale, skew)
// relative to their parent, with the operations that build, combine, invert and apply it and the
// conversion to the 4x4 matrix the model-view stack multiplies.
#pragma once

#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/GxMatrix.h"

namespace gx {

// A point maps as x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct GxAffineTransform {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

constexpr GxAffineTransform kAffineIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

GxAffineTransform makeAffineTransform(float a, float b, float c, float d, float tx, float ty);
GxAffineTransform affineIdentity();

// Products and sums in double precision, stored as floats.
GxPoint applyAffineToPoint(const GxPoint& point, const GxAffineTransform& t);
// The axis-aligned bounds of the four mapped corners.
GxRect applyAffineToRect(const GxRect& rect, const GxAffineTransform& t);

// Translation by (dx, dy) in t's own space, applied before t.
GxAffineTransform affineTranslate(const GxAffineTransform& t, float dx, float dy);
// Rotation by an angle in radians, applied before t.
GxAffineTransform affineRotate(const GxAffineTransform& t, float angle);
// Applies t1 first and then t2.
GxAffineTransform affineConcat(const GxAffineTransform& t1, const GxAffineTransform& t2);
// The inverse into out, or false with out untouched when t has none: a zero (or NaN) determinant,
// as a node scaled to 0 has, or an inverse too large for floats.
bool affineInvertChecked(const GxAffineTransform& t, GxAffineTransform* out);
// The inverse, or the identity when t has none (see affineInvertChecked), so that callers never
// see NaN or infinite coordinates.
GxAffineTransform affineInvert(const GxAffineTransform& t);
// The 4x4 matrix that does in the z = 0 plane what t does.
Mat4* affineToMat4(const GxAffineTransform& t, Mat4* out);

}  // namespace gx
