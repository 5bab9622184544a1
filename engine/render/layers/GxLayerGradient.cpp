/*
 * Colours the four corners of a colour layer by their position along a direction vector and leaves
 * the blending between them to GL. Every setter ends in updateColor, which recomputes all corners
 * from the stored colours, opacities and vector. The layer's own opacity is a factor on both the
 * start and the end opacity, so fading the layer fades the whole gradient.
 */
#include "engine/render/layers/GxLayerGradient.h"

#include <cmath>

namespace gx {

namespace {

constexpr gxColor4B kOpaqueBlack = {0, 0, 0, 255};
// Y grows upwards in the layer, so a negative y points to the bottom edge.
constexpr GxPoint kDownwards = {0.0f, -1.0f};
constexpr float kSqrt2 = 1.4142135f;

// end + (start - end) x t, per component.
gxColor4F blend(const gxColor4F& start, const gxColor4F& end, float t)
{
    return {end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t, end.b + (start.b - end.b) * t,
            end.a + (start.a - end.a) * t};
}

}  // namespace

GxLayerGradient* GxLayerGradient::create()
{
    auto* layer = new GxLayerGradient();
    return gxFinishCreate(layer, layer->init());
}

bool GxLayerGradient::init()
{
    return initWithColors(kOpaqueBlack, kOpaqueBlack);
}

bool GxLayerGradient::initWithColors(const gxColor4B& start, const gxColor4B& end)
{
    return initWithColorsAndVector(start, end, kDownwards);
}

bool GxLayerGradient::initWithColorsAndVector(const gxColor4B& start, const gxColor4B& end, const GxPoint& vector)
{
    // The fields are set before initWithColor because that call already runs updateColor, which
    // reads them.
    m_endColor = {end.r, end.g, end.b};
    m_endOpacity = end.a;
    m_startOpacity = start.a;
    m_vector = vector;
    m_compressedInterpolation = true;
    // The layer's own opacity starts full, as a factor of 1; passing start.a here would apply the
    // start opacity twice.
    return initWithColor({start.r, start.g, start.b, kOpacityOpaque});
}

void GxLayerGradient::updateColor()
{
    GxLayerColor::updateColor();
    const float length = pointLength(m_vector);
    // A zero vector can't be normalised, so the plain colours just written stay, without the start
    // and end opacities.
    if (length == 0.0f) {
        return;
    }
    GxPoint u = m_vector / length;
    if (m_compressedInterpolation) {
        // Stretches u until |x| + |y| equals kSqrt2, which makes the shares reach exactly 0 and 1.
        // Downwards, (0, -1) becomes (0, -1.414); a diagonal (0.707, 0.707) already has that sum
        // and stays.
        u = u * (kSqrt2 / (std::fabs(u.x) + std::fabs(u.y)));
    }
    const float opacityFactor = unitChannel(getDisplayedOpacity());
    // With start opacity 128 and displayed opacity 128, alpha is 128 x 0.502 / 255, about 0.25.
    const gxColor4F start = unitColor(getDisplayedColor(), m_startOpacity * opacityFactor / kFullChannel);
    const gxColor4F end = unitColor(m_endColor, m_endOpacity * opacityFactor / kFullChannel);
    // The share of the start colour at each corner: 1 where the vector comes from, 0 where it
    // points to.
    const float twoK = 2.0f * kSqrt2;
    // In corner order. Downwards and compressed, the bottom corners get (1.414 - 1.414) / 2.828 =
    // 0 and the top ones 1. Uncompressed they get about 0.15 and 0.85, so neither edge shows a
    // pure colour.
    const float shares[kCornerCount] = {
        (kSqrt2 + u.x + u.y) / twoK,
        (kSqrt2 - u.x + u.y) / twoK,
        (kSqrt2 + u.x - u.y) / twoK,
        (kSqrt2 - u.x - u.y) / twoK,
    };
    gxColor4F* corners = squareColors();
    for (int i = 0; i < kCornerCount; ++i) {
        corners[i] = blend(start, end, shares[i]);
    }
}

const gxColor3B& GxLayerGradient::getStartColor() const
{
    return getColor();
}

void GxLayerGradient::setStartColor(const gxColor3B& color)
{
    // Needs no updateColor of its own: setColor runs the override here.
    setColor(color);
}

const gxColor3B& GxLayerGradient::getEndColor() const
{
    return m_endColor;
}

void GxLayerGradient::setEndColor(const gxColor3B& color)
{
    m_endColor = color;
    updateColor();
}

uint8_t GxLayerGradient::getStartOpacity() const
{
    return m_startOpacity;
}

void GxLayerGradient::setStartOpacity(uint8_t opacity)
{
    m_startOpacity = opacity;
    updateColor();
}

uint8_t GxLayerGradient::getEndOpacity() const
{
    return m_endOpacity;
}

void GxLayerGradient::setEndOpacity(uint8_t opacity)
{
    m_endOpacity = opacity;
    updateColor();
}

const GxPoint& GxLayerGradient::getVector() const
{
    return m_vector;
}

void GxLayerGradient::setVector(const GxPoint& vector)
{
    m_vector = vector;
    updateColor();
}

void GxLayerGradient::setCompressedInterpolation(bool compressed)
{
    m_compressedInterpolation = compressed;
    updateColor();
}

bool GxLayerGradient::isCompressedInterpolation() const
{
    return m_compressedInterpolation;
}

}  // namespace gx
