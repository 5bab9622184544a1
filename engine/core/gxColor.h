// The colour record of tinted nodes: three unsigned bytes, 255 the full channel. Sprites, labels,
// layers and tint actions pass their colours as it.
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

}  // namespace gx
