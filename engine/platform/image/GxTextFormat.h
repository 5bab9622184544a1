// The alignment codes of texts drawn into bitmaps and the record a system-font label hands to
// the texture object's text path. The label lays out with TextHAlign and TextVAlign; the image
// renderer takes both folded into one TextAlignCode.
#pragma once

#include <string>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/gxColor.h"

namespace gx {

enum TextHAlign : int {
    kTextHAlignLeft = 0,
    kTextHAlignCenter = 1,
    kTextHAlignRight = 2,
};

enum TextVAlign : int {
    kTextVAlignTop = 0,
    kTextVAlignCenter = 1,
    kTextVAlignBottom = 2,
};

// The renderer's combined alignment: the low nibble is horizontal, the high nibble vertical.
using TextAlignCode = int;
constexpr TextAlignCode kTextAlignLeft = 0x1;
constexpr TextAlignCode kTextAlignRight = 0x2;
constexpr TextAlignCode kTextAlignCenter = 0x3;
constexpr TextAlignCode kTextAlignTop = 0x10;
constexpr TextAlignCode kTextAlignBottom = 0x20;
constexpr TextAlignCode kTextAlignMiddle = 0x30;
constexpr TextAlignCode kTextAlignHorizontalMask = 0x0F;
constexpr TextAlignCode kTextAlignVerticalMask = 0xF0;

// Folds a label's alignments into the renderer's code: vertical top, centre, bottom give the
// high nibble 1, 3, 2; horizontal left and centre give the low nibble 1 and 3, any other value
// right (2). False for a vertical alignment outside 0..2.
bool textAlignCodeFor(TextHAlign horizontal, TextVAlign vertical, TextAlignCode* code);

// Built fresh by the label for each rendering. Sizes are in pixels.
struct GxTextFormat {
    std::string fontName;
    int fontSize = 0;
    TextHAlign horizontalAlignment = kTextHAlignCenter;
    TextVAlign verticalAlignment = kTextVAlignTop;
    GxSize dimensions;
    gxColor3B fillColor{255, 255, 255};
    bool shadowEnabled = false;
    GxSize shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
    bool strokeEnabled = false;
    gxColor3B strokeColor;
    float strokeSize = 0.0f;
};

}  // namespace gx
