/*
 * Folds a label's two separate alignments into the single code the text renderer takes, one nibble
 * for each direction.
 */
#include "engine/platform/image/GxTextFormat.h"

namespace gx {

bool textAlignCodeFor(TextHAlign horizontal, TextVAlign vertical, TextAlignCode* code)
{
    TextAlignCode verticalCode = 0;
    switch (vertical) {
    case kTextVAlignTop:
        verticalCode = kTextAlignTop;
        break;
    case kTextVAlignCenter:
        verticalCode = kTextAlignMiddle;
        break;
    case kTextVAlignBottom:
        verticalCode = kTextAlignBottom;
        break;
    default:
        // The output is written only at the end, so a refused value leaves *code untouched.
        return false;
    }
    TextAlignCode horizontalCode = kTextAlignRight;
    if (horizontal == kTextHAlignLeft) {
        horizontalCode = kTextAlignLeft;
    } else if (horizontal == kTextHAlignCenter) {
        horizontalCode = kTextAlignCenter;
    }
    *code = verticalCode | horizontalCode;
    // Centre in both directions, for example, has given 0x30 | 0x03 = 0x33.
    return true;
}

}  // namespace gx
