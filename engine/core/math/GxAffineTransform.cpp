/*
 * Builds, combines, inverts and applies 2D affine transforms. Each one is a 2x2 linear part
 * followed by a translation; translating and rotating put the new step before the existing
 * transform, while concatenation runs its first argument first. Inversion goes through one checked
 * routine that refuses a result with a non-finite entry, and the unchecked form builds on it.
 */
#include "engine/core/math/GxAffineTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gx {

namespace {

bool allFinite(const GxAffineTransform& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d)
        && std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

GxAffineTransform makeAffineTransform(float a, float b, float c, float d, float tx, float ty)
{
    return GxAffineTransform{a, b, c, d, tx, ty};
}

GxAffineTransform affineIdentity()
{
    return kAffineIdentity;
}

GxPoint applyAffineToPoint(const GxPoint& point, const GxAffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    return GxPoint(static_cast<float>(t.tx + (t.a * x + t.c * y)), static_cast<float>(t.ty + (t.b * x + t.d * y)));
}

GxRect applyAffineToRect(const GxRect& rect, const GxAffineTransform& t)
{
    const GxPoint corners[] = {
        applyAffineToPoint(GxPoint(rect.minX(), rect.minY()), t),
        applyAffineToPoint(GxPoint(rect.maxX(), rect.minY()), t),
        applyAffineToPoint(GxPoint(rect.minX(), rect.maxY()), t),
        applyAffineToPoint(GxPoint(rect.maxX(), rect.maxY()), t),
    };
    GxPoint low = corners[0];
    GxPoint high = corners[0];
    // A rotation or a negative scale can make any corner an extreme, so all four are compared: the
    // rectangle (0, 0, 2, 1) under b = 1, c = -1, a = d = 0 spans x from -1 to 0 and y from 0 to
    // 2.
    for (const GxPoint& corner : corners) {
        low = GxPoint(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = GxPoint(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    return GxRect(low.x, low.y, high.x - low.x, high.y - low.y);
}

GxAffineTransform affineTranslate(const GxAffineTransform& t, float dx, float dy)
{
    // The offset passes through t's linear part first: with a = 2, c = 0 and tx = 10, a dx of 3
    // gives tx = 2 * 3 + 10 = 16.
    return GxAffineTransform{t.a, t.b, t.c, t.d, t.a * dx + t.c * dy + t.tx, t.b * dx + t.d * dy + t.ty};
}

GxAffineTransform affineRotate(const GxAffineTransform& t, float angle)
{
    const double sine = std::sin(static_cast<double>(angle));
    const double cosine = std::cos(static_cast<double>(angle));
    // The translation is kept as it is because the turn happens around t's own origin, which a
    // rotation leaves in place.
    return GxAffineTransform{
        static_cast<float>(t.a * cosine + t.c * sine),
        static_cast<float>(t.b * cosine + t.d * sine),
        static_cast<float>(t.c * cosine - t.a * sine),
        static_cast<float>(t.d * cosine - t.b * sine),
        t.tx,
        t.ty,
    };
}

GxAffineTransform affineConcat(const GxAffineTransform& t1, const GxAffineTransform& t2)
{
    // Order matters: a move by 5 followed by doubling gives tx = 5 * 2 + 0 = 10, the reverse gives
    // 0 * 1 + 5 = 5.
    return GxAffineTransform{
        t1.a * t2.a + t1.b * t2.c,
        t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,
        t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx,
        t1.tx * t2.b + t1.ty * t2.d + t2.ty,
    };
}

bool affineInvertChecked(const GxAffineTransform& t, GxAffineTransform* out)
{
    const float determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0f) {
        return false;
    }
    const float det = 1.0f / determinant;
    const GxAffineTransform inverse = {
        t.d * det,
        -t.b * det,
        -t.c * det,
        t.a * det,
        det * (t.c * t.ty - t.d * t.tx),
        det * (t.b * t.tx - t.a * t.ty),
    };
    // A NaN determinant, one too small for its reciprocal, or a huge translation ends here.
    if (!allFinite(inverse)) {
        return false;
    }
    *out = inverse;
    return true;
}

GxAffineTransform affineInvert(const GxAffineTransform& t)
{
    GxAffineTransform inverse = kAffineIdentity;
    // The result can be ignored because a refused inversion does not write, which leaves the
    // identity set above.
    affineInvertChecked(t, &inverse);
    return inverse;
}

Mat4* affineToMat4(const GxAffineTransform& t, Mat4* out)
{
    // Storage is by column: the linear part fills the top left, the translation goes to the fourth
    // column, and the ones at 10 and 15 pass z and w through.
    std::memset(out->mat, 0, sizeof out->mat);
    out->mat[0] = t.a;
    out->mat[1] = t.b;
    out->mat[4] = t.c;
    out->mat[5] = t.d;
    out->mat[10] = 1.0f;
    out->mat[12] = t.tx;
    out->mat[13] = t.ty;
    out->mat[15] = 1.0f;
    return out;
}

}  // namespace gx
