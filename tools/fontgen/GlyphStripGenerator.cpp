/*
 * Checks that the grid holds all the characters, then renders each into the cell its index gives
 * and writes the PNG last, so an earlier failure leaves no new image. A missing character fails
 * the whole run instead of being skipped.
 */
#include "tools/fontgen/GlyphStripGenerator.h"

#include <cstdio>

#include "tools/fontgen/RgbaCanvas.h"

namespace fontgen {

bool generateGlyphStrip(const FontFace& face, const std::vector<uint32_t>& characters,
    const GlyphStripOptions& options)
{
    const long columns = options.cellWidth > 0 ? options.imageWidth / options.cellWidth : 0;
    // Rounds up: 11 characters in 5 columns need (11 + 4) / 5 = 3 rows. Zero columns are caught
    // before they can divide.
    const long rows = columns > 0 ? (static_cast<long>(characters.size()) + columns - 1) / columns : 0;
    if (columns == 0 || options.cellHeight <= 0 || rows * options.cellHeight > options.imageHeight) {
        std::fprintf(stderr, "fontgen: %zu cells of %dx%d do not fit an image of %dx%d\n", characters.size(),
            options.cellWidth, options.cellHeight, options.imageWidth, options.imageHeight);
        return false;
    }
    // The descender is normally negative, so subtracting it adds: ascender 15 and descender -4
    // make a band of 19, and a cell 25 high gets its baseline at 3 + 15 = 18.
    const int band = face.ascender() - face.descender();
    const int baseline = (options.cellHeight - band) / 2 + face.ascender();
    RgbaCanvas strip(options.imageWidth, options.imageHeight);
    long cell = 0;
    for (const uint32_t codePoint : characters) {
        const int cellX = static_cast<int>(cell % columns) * options.cellWidth;
        const int cellY = static_cast<int>(cell / columns) * options.cellHeight;
        ++cell;
        RenderedGlyph glyph;
        if (!face.hasGlyph(codePoint) || !face.render(codePoint, &glyph)) {
            std::fprintf(stderr, "fontgen: the font cannot draw U+%04X\n", static_cast<unsigned>(codePoint));
            return false;
        }
        const int x = cellX + (options.cellWidth - glyph.width) / 2;
        const int y = baseline - glyph.top;
        // y is still relative to the cell here. The canvas checks only the image edges and would
        // accept a glyph that spills into a neighbouring cell.
        if (glyph.width > options.cellWidth || y < 0 || y + glyph.height > options.cellHeight ||
            !strip.drawGlyph(glyph, x, cellY + y)) {
            std::fprintf(stderr, "fontgen: U+%04X does not fit its %dx%d cell\n", static_cast<unsigned>(codePoint),
                options.cellWidth, options.cellHeight);
            return false;
        }
    }
    return strip.writePng(options.imagePath);
}

}  // namespace fontgen
