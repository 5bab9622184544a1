/*
 * Builds, chains, inverts and splits 2D maps. The factories start from the identity and set only
 * what they need. Longer placements come from chaining, where the argument acts first, and
 * decomposing turns a finished map into a sprite's position, rotation and scales.
 */
#include "tools/creatures/Affine.h"

#include <cmath>

namespace creatures {

Affine Affine::translation(double x, double y)
{
    Affine map;
    map.tx = x;
    map.ty = y;
    return map;
}

Affine Affine::rotation(double degrees)
{
    const double cosine = std::cos(degrees * kDegrees);
    const double sine = std::sin(degrees * kDegrees);
    Affine map;
    map.a = cosine;
    map.b = sine;
    map.c = -sine;
    map.d = cosine;
    return map;
}

Affine Affine::scaling(double sx, double sy)
{
    Affine map;
    map.a = sx;
    map.d = sy;
    return map;
}

Affine Affine::then(const Affine& inner) const
{
    Affine map;
    map.a = a * inner.a + c * inner.b;
    map.b = b * inner.a + d * inner.b;
    map.c = a * inner.c + c * inner.d;
    map.d = b * inner.c + d * inner.d;
    map.tx = a * inner.tx + c * inner.ty + tx;
    map.ty = b * inner.tx + d * inner.ty + ty;
    return map;
}

Point2 Affine::apply(Point2 point) const
{
    return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

Affine Affine::inverse() const
{
    const double det = determinant();
    if (det == 0.0) {
        return Affine();
    }
    Affine map;
    map.a = d / det;
    map.b = -b / det;
    map.c = -c / det;
    map.d = a / det;
    // Undoes the translation through the inverted linear part just computed: for scale 2 and tx
    // 10, map.a is 0.5 and map.tx becomes -5.
    map.tx = -(map.a * tx + map.c * ty);
    map.ty = -(map.b * tx + map.d * ty);
    return map;
}

Placement decompose(const Affine& map)
{
    Placement placement;
    placement.position = {map.tx, map.ty};
    placement.scaleX = std::sqrt(map.a * map.a + map.b * map.b);
    if (placement.scaleX == 0.0) {
        placement.scaleY = 0.0;
        return placement;
    }
    placement.rotation = std::atan2(map.b, map.a) / kDegrees;
    // The determinant carries the sign of a mirroring: a = 2, d = -3 with b and c at 0 gives -6 /
    // 2 = -3.
    placement.scaleY = map.determinant() / placement.scaleX;
    return placement;
}

}  // namespace creatures
