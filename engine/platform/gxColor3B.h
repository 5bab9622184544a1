// gxColor3B: a colour of three unsigned bytes (red, green, blue), as nodes, labels and scene
// files carry it.
#pragma once

#include <cstdint>

namespace gx {

struct gxColor3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

}  // namespace gx
