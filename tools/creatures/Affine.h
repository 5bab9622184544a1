// Affine: a 2D affine map in the creature generator's space (points, y downwards, rotations
// clockwise on screen), with the steps the generator composes a part's placement from and the
// split of a placement back into the position, rotation and scales a frame record stores.
#pragma once

namespace creatures {

// Radians in one degree: the sources give every angle in degrees.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

struct Affine {
    // (x, y) -> (a x + c y + tx, b x + d y + ty).
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    static Affine translation(double x, double y);
    // Clockwise on screen, since y points downwards.
    static Affine rotation(double degrees);
    static Affine scaling(double sx, double sy);

    // This map after `inner`: first inner, then this.
    Affine then(const Affine& inner) const;
    Point2 apply(Point2 point) const;
    // Null determinant: the identity.
    Affine inverse() const;
    double determinant() const { return a * d - b * c; }
};

// A placement as a sprite takes it: scale first (negative y scale for a mirrored map), then the
// clockwise rotation, then the position. Any shear of the map is dropped.
struct Placement {
    Point2 position;
    double rotation = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

Placement decompose(const Affine& map);

}  // namespace creatures
