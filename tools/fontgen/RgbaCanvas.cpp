/*
 * Keeps the image as one row-major buffer of four bytes per pixel, zeroed at the start, which
 * drawGlyph() fills and writePng() hands on unchanged.
 */
#include "tools/fontgen/RgbaCanvas.h"

#include "tools/common/PngFile.h"

namespace fontgen {

namespace {
constexpr int kChannels = 4;
}  // namespace

RgbaCanvas::RgbaCanvas(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels, 0)
{
}

bool RgbaCanvas::drawGlyph(const RenderedGlyph& glyph, int x, int y)
{
    // Tested before any pixel is written, so a refused glyph leaves the canvas as it was.
    if (x < 0 || y < 0 || x + glyph.width > m_width || y + glyph.height > m_height) {
        return false;
    }
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            // On a canvas 10 wide, column 3 of row 2 starts at byte (2 * 10 + 3) * 4 = 92.
            const size_t at = (static_cast<size_t>(y + row) * static_cast<size_t>(m_width) +
                                  static_cast<size_t>(x + column)) * kChannels;
            const uint8_t alpha = glyph.coverage[static_cast<size_t>(row * glyph.width + column)];
            // Pixels are replaced, not blended, so where glyphs overlap the later one wins, even
            // with zero coverage.
            m_pixels[at] = 255;
            m_pixels[at + 1] = 255;
            m_pixels[at + 2] = 255;
            m_pixels[at + 3] = alpha;
        }
    }
    return true;
}

bool RgbaCanvas::writePng(const std::string& path) const
{
    return gxtool::writeRgbaPng(path, m_width, m_height, m_pixels, "fontgen");
}

}  // namespace fontgen
