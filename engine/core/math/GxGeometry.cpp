/*
 * Compares, tests and measures points, sizes and rectangles, and reads them from brace text. The
 * comparisons share one absolute tolerance. The point and size parsers split a braced pair and
 * read each part as a float; the rectangle parser first cuts its content into a point text and a
 * size text and sends both down the same path. A failure at any stage gives a zero value, which
 * the caller cannot tell from text that spells zeros.
 */
#include "engine/core/math/GxGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace gx {

namespace {

// The tolerance is absolute and the test strict. Floats of magnitude 1 or more lie at least 2^-23
// apart, so up there two values pass just when they are identical. Two equal infinities differ by
// NaN and do not pass.
bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < kGeometryEpsilon;
}

// atof of one part, narrowed to float. A finite double beyond the float range has no defined
// narrowing, so it becomes the infinity of its sign, as the text asked for a huge value.
float readFloat(const std::string& part)
{
    const double value = std::atof(part.c_str());
    if (value > FLT_MAX) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -FLT_MAX) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Both parts of a braced pair as floats; false when the text is not a braced pair.
bool parseFloatPair(const char* text, float& first, float& second)
{
    std::vector<std::string> parts;
    // Success guarantees exactly two parts, which keeps the indexes 0 and 1 below in range.
    if (!splitBracedPair(text, parts)) {
        return false;
    }
    first = readFloat(parts[0]);
    second = readFloat(parts[1]);
    return true;
}

}  // namespace

bool GxPoint::equals(const GxPoint& other) const
{
    return nearlyEqual(x, other.x) && nearlyEqual(y, other.y);
}

void GxSize::assign(float widthValue, float heightValue)
{
    width = widthValue;
    height = heightValue;
}

bool GxSize::equals(const GxSize& other) const
{
    return nearlyEqual(width, other.width) && nearlyEqual(height, other.height);
}

void GxRect::assign(float x, float y, float width, float height)
{
    origin = GxPoint(x, y);
    size = GxSize(width, height);
}

bool GxRect::equals(const GxRect& other) const
{
    return origin.equals(other.origin) && size.equals(other.size);
}

bool GxRect::containsPoint(const GxPoint& point) const
{
    return point.x >= minX() && point.x <= maxX() && point.y >= minY() && point.y <= maxY();
}

bool GxRect::intersects(const GxRect& other) const
{
    // Looks for a gap on either axis and negates the answer. Edges that meet leave no gap, as 10 <
    // 10 is false, and a comparison with a NaN edge is false too and so never counts as one.
    return !(maxX() < other.minX() || other.maxX() < minX() || maxY() < other.minY() || other.maxY() < minY());
}

float pointLength(const GxPoint& point)
{
    return std::sqrt(point.x * point.x + point.y * point.y);
}

float pointDistance(const GxPoint& a, const GxPoint& b)
{
    return pointLength(a - b);
}

GxPoint pointNormalize(const GxPoint& point)
{
    const float length = pointLength(point);
    if (length == 0.0f) {
        return GxPoint(1.0f, 0.0f);
    }
    return point / length;
}

float pointAngle(const GxPoint& point)
{
    return std::atan2(point.y, point.x);
}

float clampFloat(float value, float bound1, float bound2)
{
    const float lo = std::min(bound1, bound2);
    const float hi = std::max(bound1, bound2);
    // A NaN value fails this comparison and the one inside std::min, which then returns its first
    // argument, so NaN comes back unchanged.
    if (value < lo) {
        return lo;
    }
    return std::min(value, hi);
}

bool splitBracedPair(const char* text, std::vector<std::string>& parts)
{
    parts.clear();
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    const std::string_view whole(text);
    const size_t open = whole.find('{');
    const size_t close = whole.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return false;
    }
    const std::string_view content = whole.substr(open + 1, close - open - 1);
    // An opening brace in here means nested text. For {{0,0},{64,32}} the content up to the first
    // closing brace is "{0,0", and refusing it keeps a rectangle from being read as a point.
    if (content.empty() || content.find_first_of("{}") != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t comma = content.find(',', start);
        // After the last comma the count is npos, which makes substr take the rest of the content.
        parts.emplace_back(content.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // "1,2,3" yields three parts and "1," an empty second one; both are refused, and the list is
    // emptied so that no partial split reaches the caller.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
        parts.clear();
        return false;
    }
    return true;
}

GxPoint parsePoint(const char* text)
{
    GxPoint point;
    if (!parseFloatPair(text, point.x, point.y)) {
        return kPointZero;
    }
    return point;
}

GxSize parseSize(const char* text)
{
    GxSize size;
    if (!parseFloatPair(text, size.width, size.height)) {
        return kSizeZero;
    }
    return size;
}

GxRect parseRect(const char* text)
{
    constexpr size_t npos = std::string_view::npos;
    if (text == nullptr) {
        return kRectZero;
    }
    // The content runs from the first opening brace to the third closing brace, which closes the
    // whole rectangle when the point and size braces come first.
    const std::string_view whole(text);
    const size_t open = whole.find('{');
    size_t close = npos;
    // Each search resumes one past the previous hit. In {{0,0},{64,32}} the closing braces are at
    // 5, 13 and 14, so the content becomes {0,0},{64,32}.
    for (int found = 0; found < 3; ++found) {
        close = whole.find('}', close == npos ? 0 : close + 1);
        if (close == npos) {
            return kRectZero;
        }
    }
    if (open == npos || close < open) {
        return kRectZero;
    }
    const std::string_view content = whole.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == npos) {
        return kRectZero;
    }
    // Starting at the point's closing brace skips the comma between x and y and finds the one that
    // separates point from size.
    const size_t comma = content.find(',', pointEnd);
    if (comma == npos) {
        return kRectZero;
    }
    const std::string originText(content.substr(0, comma));
    const std::string sizeText(content.substr(comma + 1));
    GxRect rect;
    if (!parseFloatPair(originText.c_str(), rect.origin.x, rect.origin.y)
        || !parseFloatPair(sizeText.c_str(), rect.size.width, rect.size.height)) {
        // The point may have been stored already when the size fails, so the zero constant is
        // returned instead of the half-filled rect.
        return kRectZero;
    }
    return rect;
}

}  // namespace gx
