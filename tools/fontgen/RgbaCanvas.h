// RgbaCanvas: the image the font generator draws glyphs into and writes out as an RGBA PNG.
// Glyphs are white, their coverage the alpha (straight, not premultiplied), everything else fully
// transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/FontFace.h"

namespace fontgen {

class RgbaCanvas {
public:
    RgbaCanvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Copies the glyph's coverage with its top-left pixel at (x, y), rows from the top. False when
    // any part would fall outside the canvas.
    bool drawGlyph(const RenderedGlyph& glyph, int x, int y);
    // False, with a message, when the file cannot be written.
    bool writePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace fontgen
