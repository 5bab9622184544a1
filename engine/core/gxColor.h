// The colour record of tinted nodes: three unsigned bytes, 255 the full channel. Sprites, labels,
// layers and tint actions pass their colours as it. Beside it, the blend-factor pair that textured
// nodes draw with.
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
