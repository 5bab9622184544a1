// The colour records of the engine. gxColor3B, three unsigned bytes with 255 the full channel, is
// how sprites, labels, layers and tint actions pass their tints; gxColor4B adds an opacity byte and
// is the colour of every textured vertex; gxColor4F, four floats from 0 to 1, is how shapes, layer
// gradients and particles give colours with their opacity. Beside them, the blend-factor pair that
// textured nodes draw with.
#pragma once

#include <cstdint>

namespace gx {

struct gxColor3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const gxColor3B& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const gxColor3B& other) const { return !(*this == other); }
};

constexpr gxColor3B kColorWhite = {255, 255, 255};

// A colour with its opacity, one byte each: the colour of every textured vertex.
struct gxColor4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const gxColor4B& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const gxColor4B& other) const { return !(*this == other); }
};

struct gxColor4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Source and destination factors of glBlendFunc, as GL enum values.
struct gxBlendFunc {
    uint32_t src = 1;    // GL_ONE
    uint32_t dst = 771;  // GL_ONE_MINUS_SRC_ALPHA

    bool operator==(const gxBlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const gxBlendFunc& other) const { return !(*this == other); }
};

// For textures whose colours are premultiplied by alpha: (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
constexpr gxBlendFunc kBlendFuncPremultiplied = {1, 771};
// For straight colours: (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
constexpr gxBlendFunc kBlendFuncStraight = {770, 771};

}  // namespace gx
