// The colour records of the engine. gxColor3B, three unsigned bytes with 255 the full channel, is
// how sprites, labels, layers and tint actions pass their tints; gxColor4F, four floats from 0 to
// 1, is how shapes, layer gradients and particles give colours with their opacity.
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

struct gxColor4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

}  // namespace gx
