// GxLabelAtlas is the fixed-width label of a character map: an image of equal cells, one per
// character code, from a first character on. Each byte of its text selects the cell of its code,
// so a whole text is one quad per byte and one draw. The director's statistics display shows its
// frame rate, frame time and draw calls with three of them over the built-in digit strip.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/text/GxAtlasNode.h"
#include "engine/render/text/GxLabelProtocol.h"
#include "engine/render/textures/GxTextureAtlas.h"

namespace gx {

class GxLabelAtlas : public GxAtlasNode, public GxLabelProtocol {
public:
    // The longest text: one quad per byte, reached by 16-bit indices.
    static constexpr uint32_t kMaxLength = GxTextureAtlas::kMaxQuads;

    // Creation
    GxLabelAtlas() = default;
    using GxAtlasNode::initWithTexture;
    // Cells of itemWidth x itemHeight over the map, cell 0 showing `firstCharacter`, then the
    // text. False, with a log line, for a text longer than kMaxLength or a map the atlas node
    // refuses.
    bool initWithTexture(const char* text, GxTexture2D* charMap, uint32_t itemWidth, uint32_t itemHeight,
        uint8_t firstCharacter);

    // Text
    // Lays the text out again; the content size becomes one cell per byte. A text longer than
    // kMaxLength, or one the atlas cannot grow for, is refused with a log line and the label
    // keeps its text.
    void setString(const char* text) override;
    const char* getString() const override { return m_text.c_str(); }
    uint8_t getFirstCharacter() const { return m_firstCharacter; }

    // Drawing
    // One quad per byte from the left, in the cell of (byte - first character) modulo 256, read
    // row by row; every corner gets the displayed colour and opacity. Bytes whose cell lies past
    // the map show whatever the texture holds there.
    void updateAtlasValues() override;

private:
    // False, with a log line, for a text longer than kMaxLength.
    static bool checkLength(size_t length);

    std::string m_text;
    uint8_t m_firstCharacter = 0;
};

}  // namespace gx
