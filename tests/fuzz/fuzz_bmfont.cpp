// Bitmap-font descriptions from memory, parsed as the configuration parses a description file,
// then every glyph and every pair of the character set looked up as a label's layout would.
#include <cstddef>
#include <cstdint>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/render/text/GxBMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Atlas names are handed out in autoreleased strings.
    gx::GxAutoreleasePoolStack::getInstance()->push();
    auto* font = new gx::GxBMFontConfiguration();
    if (const gx::BMFontCharacterSet* set =
            font->initWithText(reinterpret_cast<const char*>(data), size, "fonts/fuzz.fnt")) {
        uint32_t previous = 0;
        for (const uint32_t id : *set) {
            if (font->glyphFor(id) == nullptr) {
                __builtin_trap();
            }
            font->kerningAmount(previous, id);
            previous = id;
        }
    }
    font->release();
    gx::GxAutoreleasePoolStack::getInstance()->pop();
    return 0;
}
