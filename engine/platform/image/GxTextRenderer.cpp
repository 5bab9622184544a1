/*
 * Draws text in stages over the whole bitmap. Each glyph is rendered into a coverage mask of one
 * byte per pixel, one mask for the fill and another for the stroke, so overlapping glyphs merge
 * before any colour is applied. The masks are then coloured into a single premultiplied layer. The
 * shadow is made from that layer's alpha and blended into the bitmap first, because the layer has
 * to land on top of it.
 */
#include "engine/platform/image/GxTextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/image/GxTextFormat.h"

namespace gx {

namespace {

// The platform's default shadow: black at a third of the casting pixel's alpha.
constexpr float kShadowAlpha = 1.0f / 3.0f;
// Three box blurs in a row come close to a Gaussian blur.
constexpr int kBlurPasses = 3;
// FreeType's 26.6 fixed point: 64 units make one pixel, so 160 is 2.5 pixels.
constexpr int kFixedPointOne = 64;

// Owns one FT_Glyph. Copying is disabled because two holders would free the same glyph.
struct GlyphHolder {
    GlyphHolder() = default;
    explicit GlyphHolder(FT_Glyph owned)
        : glyph(owned)
    {
    }
    ~GlyphHolder()
    {
        if (glyph != nullptr) {
            FT_Done_Glyph(glyph);
        }
    }
    GlyphHolder(const GlyphHolder&) = delete;
    GlyphHolder& operator=(const GlyphHolder&) = delete;
    FT_Glyph glyph = nullptr;
};

struct StrokerHolder {
    StrokerHolder() = default;
    ~StrokerHolder()
    {
        if (stroker != nullptr) {
            FT_Stroker_Done(stroker);
        }
    }
    StrokerHolder(const StrokerHolder&) = delete;
    StrokerHolder& operator=(const StrokerHolder&) = delete;
    FT_Stroker stroker = nullptr;
};

// The negated test also sends NaN to 0, which must not reach lround. 0.5 becomes 128.
int unitToByte(float value)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 1.0f ? 255 : static_cast<int>(std::lround(value * 255.0f));
}

// a × b / 255, rounded, for bytes.
int multiplyBytes(int a, int b)
{
    // 128 × 128 gives 16511 / 255 = 64; a factor of 255 returns the other one unchanged.
    return (a * b + 127) / 255;
}

// Rounds towards minus infinity, where plain division would round towards zero: -10 gives -1, not
// 0.
int floorPixels(FT_Pos fixed)
{
    return static_cast<int>(fixed >= 0 ? fixed / kFixedPointOne : -((-fixed + kFixedPointOne - 1) / kFixedPointOne));
}

// A line wider than the box gets a negative offset: right alignment moves its start left of the
// box, and centring spreads the excess over both sides.
int alignedLeft(const GxTextBox& box, int lineWidth, int alignment)
{
    switch (alignment) {
    case kTextAlignRight:
        return box.x + box.width - lineWidth;
    case kTextAlignCenter:
        return box.x + (box.width - lineWidth) / 2;
    default:
        return box.x;
    }
}

// One pass of a box blur of the given radius along rows (step 1) or columns (step width);
// beyond the edges the plane counts as empty.
void boxBlurPass(std::vector<float>& plane, int lineCount, int lineLength, int lineStep, int sampleStep, int radius)
{
    // Results are written in place, so the window has to read the original samples from a copy.
    std::vector<float> line(static_cast<size_t>(lineLength));
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lineCount; ++l) {
        float* first = plane.data() + static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < lineLength; ++i) {
            line[static_cast<size_t>(i)] = first[static_cast<size_t>(i) * sampleStep];
        }
        // The sum slides along instead of being recomputed. With radius 1 and samples 3, 6, 9 it
        // starts at 3, then becomes 9, 18 and 15, giving 3, 6 and 5.
        float sum = 0.0f;
        for (int i = 0; i < std::min(radius, lineLength); ++i) {
            sum += line[static_cast<size_t>(i)];
        }
        for (int i = 0; i < lineLength; ++i) {
            if (i + radius < lineLength) {
                sum += line[static_cast<size_t>(i + radius)];
            }
            if (i - radius - 1 >= 0) {
                sum -= line[static_cast<size_t>(i - radius - 1)];
            }
            // Repeated float additions and subtractions can leave the sum slightly below zero.
            first[static_cast<size_t>(i) * sampleStep] = std::max(0.0f, sum * scale);
        }
    }
}

// The box width is chosen so that three passes together have the variance of a Gaussian with this
// sigma. An amount of 4 gives sigma 2, box width 4.12 and radius 2. The lower clamp makes even a
// tiny amount blur.
void blur(std::vector<float>& plane, int width, int height, float amount)
{
    const float sigma = amount * 0.5f;
    const double boxWidth = std::sqrt(4.0 * sigma * sigma + 1.0);
    const int radius = std::clamp(static_cast<int>(std::lround((boxWidth - 1.0) * 0.5)), 1, std::max(width, height));
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        boxBlurPass(plane, height, width, width, 1, radius);
        boxBlurPass(plane, width, height, 1, width, radius);
    }
}

}  // namespace

// The pixels are borrowed, so the bitmap must stay alive for every draw.
GxTextRenderer::GxTextRenderer(uint8_t* pixels, int width, int height)
    : m_pixels(pixels)
    , m_width(width)
    , m_height(height)
{
}

void GxTextRenderer::draw(GxFont& font, const std::vector<GxTextLine>& lines, const GxTextBox& box,
    const GxTextStyle& style)
{
    if (lines.empty() || m_width <= 0 || m_height <= 0) {
        return;
    }
    // At least 1, since the box height is divided by it.
    const int lineHeight = std::max(1, font.lineHeight());
    const size_t fitting = static_cast<size_t>(std::max(1, box.height / lineHeight));
    const size_t count = std::min(lines.size(), fitting);
    const size_t area = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    Mask fill(area);
    // An empty stroke mask tells colourLayer that there is no stroke to blend.
    Mask stroke(style.stroke ? area : 0);
    StrokerHolder stroker;
    // If this fails the stroker stays null and the text is drawn without its stroke.
    if (style.stroke && FT_Stroker_New(GxFont::library(), &stroker.stroker) == 0) {
        // FreeType takes the radius, half the line's width: a size of 3 gives 96 units, or 1.5
        // pixels.
        const auto radius = static_cast<FT_Fixed>(std::lround(style.strokeSize * 0.5f * kFixedPointOne));
        FT_Stroker_Set(stroker.stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    for (size_t i = 0; i < count; ++i) {
        const int top = box.y + static_cast<int>(i) * lineHeight;
        const int left = alignedLeft(box, lines[i].width, style.horizontalAlignment);
        drawLine(font, lines[i], left, top + font.ascent(), stroker.stroker, fill, stroke);
    }
    const std::vector<uint8_t> layer = colourLayer(fill, stroke, style);
    if (style.shadow) {
        drawShadow(layer, style);
    }
    composite(layer);
}

void GxTextRenderer::drawLine(GxFont& font, const GxTextLine& line, int left, int baseline, FT_Stroker stroker,
    Mask& fill, Mask& stroke) const
{
    FT_Pos pen = static_cast<FT_Pos>(left) * kFixedPointOne;
    for (const GxGlyphRef& glyph : line.glyphs) {
        GlyphHolder outline;
        // FT_Get_Glyph copies the glyph out of the face's slot, which the next load overwrites.
        if (font.loadGlyph(glyph.face, glyph.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) &&
            FT_Get_Glyph(glyph.face->glyph, &outline.glyph) == 0) {
            if (stroker != nullptr && outline.glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                GlyphHolder stroked;
                // Stroking replaces the glyph it is given, so it works on a copy and the plain
                // outline remains for the fill.
                if (FT_Glyph_Copy(outline.glyph, &stroked.glyph) == 0 && FT_Glyph_Stroke(&stroked.glyph, stroker, 1) == 0) {
                    rasterise(stroked.glyph, pen, baseline, stroke);
                }
            }
            rasterise(outline.glyph, pen, baseline, fill);
        }
        // Advances even when the glyph could not be loaded, so the rest of the line keeps its
        // measured place.
        pen += glyph.advance;
    }
}

void GxTextRenderer::rasterise(FT_Glyph glyph, FT_Pos penX, int baseline, Mask& mask) const
{
    // The whole pixels place the bitmap; the fraction shifts the outline before rendering.
    const int penPixels = floorPixels(penX);
    // A pen of -10 gives pixel -1 and fraction 54; the fraction stays within 0 to 63.
    FT_Vector origin{penX - static_cast<FT_Pos>(penPixels) * kFixedPointOne, 0};
    FT_Glyph rendered = glyph;
    if (FT_Glyph_To_Bitmap(&rendered, FT_RENDER_MODE_NORMAL, &origin, 0) != 0) {
        return;
    }
    // A new glyph when the source was an outline; the caller still owns the source.
    GlyphHolder holder(rendered != glyph ? rendered : nullptr);
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(rendered);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    // A negative pitch means rows stored bottom up, which the row arithmetic below does not
    // handle.
    if ((!grey && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) || bitmap.pitch < 0) {
        return;
    }
    const int left = penPixels + bitmapGlyph->left;
    // FreeType measures top upwards from the baseline: baseline 20 and top 12 start at row 8.
    const int top = baseline - bitmapGlyph->top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= m_height) {
            continue;
        }
        const unsigned char* source = bitmap.buffer + static_cast<size_t>(row) * static_cast<size_t>(bitmap.pitch);
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < 0 || x >= m_width) {
                continue;
            }
            // Mono bitmaps pack eight pixels to a byte, leftmost in the high bit: column 10 is
            // byte 1, shifted by 5.
            const int coverage = grey ? source[column] : ((source[column >> 3] >> (7 - (column & 7))) & 1) * 255;
            uint8_t& covered = mask[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)];
            // Union of coverages, which cannot pass 255: 128 over 128 gives 256 - 64 = 192.
            covered = static_cast<uint8_t>(covered + coverage - multiplyBytes(covered, coverage));
        }
    }
}

std::vector<uint8_t> GxTextRenderer::colourLayer(const Mask& fill, const Mask& stroke, const GxTextStyle& style) const
{
    std::vector<uint8_t> layer(fill.size() * 4);
    for (size_t p = 0; p < fill.size(); ++p) {
        uint8_t* pixel = layer.data() + p * 4;
        int alpha = fill[p];
        for (int c = 0; c < 3; ++c) {
            pixel[c] = static_cast<uint8_t>(multiplyBytes(unitToByte(style.fill[c]), alpha));
        }
        if (!stroke.empty()) {
            const int strokeAlpha = stroke[p];
            for (int c = 0; c < 3; ++c) {
                // The two weights add up to 255, so the sum fits a byte.
                pixel[c] = static_cast<uint8_t>(multiplyBytes(unitToByte(style.strokeColour[c]), strokeAlpha) +
                    multiplyBytes(pixel[c], 255 - strokeAlpha));
            }
            alpha = strokeAlpha + multiplyBytes(alpha, 255 - strokeAlpha);
        }
        pixel[3] = static_cast<uint8_t>(alpha);
    }
    return layer;
}

void GxTextRenderer::drawShadow(const std::vector<uint8_t>& layer, const GxTextStyle& style)
{
    std::vector<float> plane(layer.size() / 4);
    for (size_t p = 0; p < plane.size(); ++p) {
        plane[p] = layer[p * 4 + 3] / 255.0f;
    }
    if (style.shadowBlur > 0.0f) {
        blur(plane, m_width, m_height, style.shadowBlur);
    }
    // Offsets point up for positive y; rows count downwards.
    const long dx = std::lround(style.shadowOffsetX);
    // An offset of 3 gives dy = -3, so row 7 samples row 10 and the shadow moves up.
    const long dy = -std::lround(style.shadowOffsetY);
    for (int y = 0; y < m_height; ++y) {
        const long sourceY = y - dy;
        if (sourceY < 0 || sourceY >= m_height) {
            continue;
        }
        for (int x = 0; x < m_width; ++x) {
            const long sourceX = x - dx;
            if (sourceX < 0 || sourceX >= m_width) {
                continue;
            }
            const float cast = plane[static_cast<size_t>(sourceY) * m_width + static_cast<size_t>(sourceX)];
            // Fully opaque text casts an alpha of 85.
            const int alpha = std::min(255, static_cast<int>(std::lround(cast * kShadowAlpha * 255.0f)));
            uint8_t* pixel = m_pixels + (static_cast<size_t>(y) * m_width + static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) {
                // Black adds no colour of its own, so the shadow only dims what is there: 255
                // under alpha 85 becomes 170.
                pixel[c] = static_cast<uint8_t>(multiplyBytes(pixel[c], 255 - alpha));
            }
            pixel[3] = static_cast<uint8_t>(alpha + multiplyBytes(pixel[3], 255 - alpha));
        }
    }
}

// Source-over for premultiplied pixels: where the layer's alpha is 0 the bitmap keeps its value.
void GxTextRenderer::composite(const std::vector<uint8_t>& layer)
{
    for (size_t p = 0; p < layer.size(); p += 4) {
        const int alpha = layer[p + 3];
        for (int c = 0; c < 4; ++c) {
            m_pixels[p + c] = static_cast<uint8_t>(layer[p + c] + multiplyBytes(m_pixels[p + c], 255 - alpha));
        }
    }
}

}  // namespace gx
