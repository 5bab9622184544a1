// The glyph-strip half of the font generator: renders a run of characters into equal cells laid
// side by side from the left of one RGBA PNG, continuing on the next row down when a row is full:
// the image a character-map label draws digits from (the engine's statistics display embeds a
// one-row strip; the game's number sprite reads a grid of 5 x 2 digits). Each glyph is centred in its cell horizontally;
// all share one baseline, placed so that the font's ascender-to-descender band is centred in the
// cell height. The rest of the image is transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/FontFace.h"

namespace fontgen {

struct GlyphStripOptions {
    int cellWidth = 0;
    int cellHeight = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string imagePath;
};

// False, with a message, when the cells do not fit the image, the font lacks a character, a glyph
// does not fit its cell or the file cannot be written.
bool generateGlyphStrip(const FontFace& face, const std::vector<uint32_t>& characters,
    const GlyphStripOptions& options);

}  // namespace fontgen
