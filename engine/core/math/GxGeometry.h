// The plain value records in which the engine and the game pass positions, vectors, sizes and
// rectangles (all in points), their comparisons, the rectangle tests of hit testing, a few point
// functions, and the parsers of the brace text forms that property lists store them in
// ({10,20.5} for a point or size, {{0,0},{64,32}} for a rectangle).
#pragma once

#include <string>
#include <vector>

namespace gx {

// Two values closer than this compare equal (the single-precision epsilon, 2^-23).
constexpr float kGeometryEpsilon = 0x1p-23f;

// A position, or a 2D vector.
struct GxPoint {
    float x = 0.0f;
    float y = 0.0f;

    constexpr GxPoint() = default;
    constexpr GxPoint(float xValue, float yValue)
        : x(xValue)
        , y(yValue)
    {
    }

    GxPoint operator+(const GxPoint& other) const { return GxPoint(x + other.x, y + other.y); }
    GxPoint operator-(const GxPoint& other) const { return GxPoint(x - other.x, y - other.y); }
    GxPoint operator-() const { return GxPoint(-x, -y); }
    GxPoint operator*(float factor) const { return GxPoint(x * factor, y * factor); }
    // A zero divisor gives infinite components, as float division does.
    GxPoint operator/(float divisor) const { return GxPoint(x / divisor, y / divisor); }

    // Both components differ by less than kGeometryEpsilon.
    bool equals(const GxPoint& other) const;
};

struct GxSize {
    float width = 0.0f;
    float height = 0.0f;

    constexpr GxSize() = default;
    constexpr GxSize(float widthValue, float heightValue)
        : width(widthValue)
        , height(heightValue)
    {
    }
    // x becomes the width, y the height.
    constexpr explicit GxSize(const GxPoint& point)
        : width(point.x)
        , height(point.y)
    {
    }

    void assign(float widthValue, float heightValue);
    bool equals(const GxSize& other) const;
};

// Not normalised: a negative width or height stays negative, and such a rectangle contains no point.
struct GxRect {
    GxPoint origin;
    GxSize size;

    constexpr GxRect() = default;
    constexpr GxRect(float x, float y, float width, float height)
        : origin(x, y)
        , size(width, height)
    {
    }

    void assign(float x, float y, float width, float height);
    bool equals(const GxRect& other) const;

    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }

    // All four edges belong to the rectangle; a NaN coordinate is never contained.
    bool containsPoint(const GxPoint& point) const;
    // Rectangles that only touch along an edge or at a corner intersect.
    bool intersects(const GxRect& other) const;
};

constexpr GxPoint kPointZero;
constexpr GxSize kSizeZero;
constexpr GxRect kRectZero;

// Point functions, in single precision.
float pointLength(const GxPoint& point);
float pointDistance(const GxPoint& a, const GxPoint& b);
// A point of length 0 has no direction and yields (1, 0).
GxPoint pointNormalize(const GxPoint& point);
// atan2 of y and x, in radians.
float pointAngle(const GxPoint& point);
// The bounds may come in either order.
float clampFloat(float value, float bound1, float bound2);

// Text forms. None of these fails loudly: text that does not have the form gives zeros, and a
// part that is not a number reads as 0 (atof).

// Splits the content of the first brace pair into exactly two non-empty comma-separated parts.
// Characters outside the braces are ignored and blanks stay inside the parts. On failure the
// parts are emptied and false is returned.
bool splitBracedPair(const char* text, std::vector<std::string>& parts);
GxPoint parsePoint(const char* text);
GxSize parseSize(const char* text);
GxRect parseRect(const char* text);

}  // namespace gx
