// GxTextRenderer: draws laid-out lines of text into a premultiplied RGBA bitmap (rows from the
// top), as GxImage's text path needs: anti-aliased glyphs in a fill colour, an optional stroke
// centred on the glyph outlines and drawn over the fill, and an optional drop shadow (black at a
// third of the text's alpha, blurred and offset) under both.
#pragma once

#include <ft2build.h>
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cstdint>
#include <vector>

#include "engine/platform/image/GxFont.h"
#include "engine/platform/image/GxTextLayout.h"

namespace gx {

struct GxTextStyle {
    // Horizontal placement of each line in the box: the low nibble of a TextAlignCode.
    int horizontalAlignment = 0;
    float fill[3] = {1.0f, 1.0f, 1.0f};
    bool stroke = false;
    float strokeColour[3] = {0.0f, 0.0f, 0.0f};
    // Width of the stroke line in pixels; half of it lies outside the outline.
    float strokeSize = 0.0f;
    bool shadow = false;
    // Pixels; y grows upwards, as in the platform's drawing space.
    float shadowOffsetX = 0.0f;
    float shadowOffsetY = 0.0f;
    float shadowBlur = 0.0f;
};

// A box in bitmap pixels, origin at the top left.
struct GxTextBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class GxTextRenderer {
public:
    // The bitmap is width × height × 4 bytes, cleared or already holding premultiplied pixels.
    GxTextRenderer(uint8_t* pixels, int width, int height);

    // Draws the lines from the top of the box down, as many as fit in its height (at least
    // one), each placed by the alignment within the box's width. Ink outside the bitmap is
    // clipped.
    void draw(GxFont& font, const std::vector<GxTextLine>& lines, const GxTextBox& box, const GxTextStyle& style);

private:
    using Mask = std::vector<uint8_t>;

    void drawLine(GxFont& font, const GxTextLine& line, int left, int baseline, FT_Stroker stroker, Mask& fill,
        Mask& stroke) const;
    void rasterise(FT_Glyph glyph, FT_Pos penX, int baseline, Mask& mask) const;
    // Premultiplied fill, with the stroke over it.
    std::vector<uint8_t> colourLayer(const Mask& fill, const Mask& stroke, const GxTextStyle& style) const;
    void drawShadow(const std::vector<uint8_t>& layer, const GxTextStyle& style);
    void composite(const std::vector<uint8_t>& layer);

    uint8_t* m_pixels;
    int m_width;
    int m_height;
};

}  // namespace gx
