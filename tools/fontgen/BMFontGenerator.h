// The bitmap-font half of the font generator: renders a set of characters of one font into one
// atlas PNG and writes the AngelCode BMFont text description of it, the format the engine's
// bitmap-font configuration reads.
//
// Each glyph's cell in the atlas is its bitmap with `padding` empty pixels on every side; cells
// are packed in rows, kCellSpacing pixels apart, into an atlas of the given width whose height is
// the next power of two that holds them. A char line gives the cell (x, y, width, height), the
// x offset = bitmap left - padding, the y offset = base - bitmap top - padding (from the line's
// top, base being the ascender), and the advance. Kerning lines list every ordered pair of the
// set whose FreeType kerning is not 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/FontFace.h"

namespace fontgen {

constexpr int kCellSpacing = 1;

struct BMFontOptions {
    int pixelSize = 0;
    int padding = 0;
    int atlasWidth = 256;
    std::string descriptionPath;
    std::string atlasPath;
};

// False, with a message, when a glyph cannot be rendered or placed or a file cannot be written.
// Characters the font lacks are left out with a message.
bool generateBMFont(const FontFace& face, const std::vector<uint32_t>& characters, const BMFontOptions& options);

}  // namespace fontgen
