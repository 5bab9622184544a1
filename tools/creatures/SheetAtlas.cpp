/*
 * Builds the atlas picture in memory, one sheet picture at a time. Each picture goes through
 * reading, placing in whole pixels, and bounds and overlap tests before its rows are copied, so
 * the copy relies on those tests. The first failure ends the work with a message, and the caller's
 * image is replaced only after every picture has passed.
 */
#include "tools/creatures/SheetAtlas.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace creatures {

namespace {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool overlaps(const PixelRect& other) const
    {
        // Strict comparisons let neighbours share an edge: one spanning 0 to 64 and one starting
        // at 64 do not overlap.
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

// Points as whole pixels at the zoom; false when they fall between pixels.
bool wholePixels(double points, double zoom, int* out)
{
    // The tolerance absorbs floating-point error. At zoom 1.5, 4 points make 6 pixels, while 3
    // make 4.5 and are refused.
    const double pixels = points * zoom;
    *out = static_cast<int>(std::lround(pixels));
    return std::fabs(pixels - *out) < 1e-9;
}

bool fail(std::string* error, const std::string& text)
{
    *error = text;
    return false;
}

}  // namespace

bool paintAtlas(const SheetLayout& layout, double zoom, const PictureReader& read, gxtool::RgbaImage* atlas,
    std::string* error)
{
    if (layout.atlasImage().empty()) {
        return fail(error, "the layout has no atlas");
    }
    int width = 0;
    int height = 0;
    if (!wholePixels(layout.atlasWidth(), zoom, &width) || !wholePixels(layout.atlasHeight(), zoom, &height)) {
        return fail(error, "the atlas is not a whole number of pixels at this zoom");
    }
    gxtool::RgbaImage painted(width, height);
    std::vector<PixelRect> taken;
    for (const auto& [picture, place] : layout.atlasPlaces()) {
        gxtool::RgbaImage sheet;
        if (!read(picture, &sheet)) {
            return fail(error, picture + ": cannot be read");
        }
        PixelRect rect{0, 0, sheet.width, sheet.height};
        if (!wholePixels(place.x, zoom, &rect.x) || !wholePixels(place.y, zoom, &rect.y)) {
            return fail(error, picture + ": its place is not a whole pixel at this zoom");
        }
        // Only the right and bottom edges need testing, since reading the layout refuses negative
        // places.
        if (rect.x + rect.width > width || rect.y + rect.height > height) {
            return fail(error, picture + ": reaches out of the atlas");
        }
        for (const PixelRect& other : taken) {
            if (rect.overlaps(other)) {
                return fail(error, picture + ": covers another picture of the atlas");
            }
        }
        taken.push_back(rect);
        for (int row = 0; row < sheet.height; ++row) {
            // Rows are copied one by one because the atlas is usually wider than the sheet; the 4
            // is the bytes of an RGBA pixel.
            std::memcpy(painted.at(rect.x, rect.y + row), sheet.at(0, row), static_cast<size_t>(sheet.width) * 4);
        }
    }
    *atlas = std::move(painted);
    return true;
}

}  // namespace creatures
