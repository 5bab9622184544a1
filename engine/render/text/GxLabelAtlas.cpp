/*
 * Turns a byte string into one textured quad per byte, each showing one cell of an image cut into
 * equal cells. Creation and later text changes both go through setString, which refuses a text
 * that is too long, grows the quad atlas when needed, stores the bytes and then has
 * updateAtlasValues write the quads. The order matters because updateAtlasValues reads the stored
 * text and the atlas capacity.
 */
#include "engine/render/text/GxLabelAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTexture2D.h"

namespace gx {

bool GxLabelAtlas::checkLength(size_t length)
{
    if (length > kMaxLength) {
        engineLog("character-map label: refused a text of %zu bytes; at most %u fit", length, kMaxLength);
        return false;
    }
    return true;
}

bool GxLabelAtlas::initWithTexture(const char* text, GxTexture2D* charMap, uint32_t itemWidth, uint32_t itemHeight,
    uint8_t firstCharacter)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (!checkLength(length)) {
        return false;
    }
    if (!GxAtlasNode::initWithTexture(charMap, itemWidth, itemHeight, static_cast<uint32_t>(length))) {
        return false;
    }
    // Stored before setString runs, because the cell of each byte is worked out from it there.
    m_firstCharacter = firstCharacter;
    setString(text);
    return true;
}

void GxLabelAtlas::setString(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    GxTextureAtlas* atlas = getTextureAtlas();
    if (atlas == nullptr || !checkLength(length)) {
        return;
    }
    const auto count = static_cast<uint32_t>(length);
    // The atlas only grows: a shorter text draws fewer of the quads it has.
    if (count > atlas->getCapacity() && !atlas->resizeCapacity(count)) {
        // Leaving before m_text is assigned keeps the old text and its quads together.
        return;
    }
    m_text.assign(text != nullptr ? text : "", length);
    updateAtlasValues();
    setContentSize(GxSize(static_cast<float>(count) * static_cast<float>(getItemWidth()),
        static_cast<float>(getItemHeight())));
    setQuadsToDraw(count);
}

void GxLabelAtlas::updateAtlasValues()
{
    GxTextureAtlas* atlas = getTextureAtlas();
    const GxTexture2D* texture = getTexture();
    if (atlas == nullptr || texture == nullptr) {
        return;
    }
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates need the cell in texture pixels: a 12-point cell at a content scale of 2
    // covers 24 pixels. The quad corners keep the unscaled item size.
    const float scale = isMeasureInPixels() ? 1.0f : GxDirector::getInstance()->getContentScaleFactor();
    const float cellWide = static_cast<float>(getItemWidth()) * scale;
    const float cellHigh = static_cast<float>(getItemHeight()) * scale;
    const auto itemWide = static_cast<float>(getItemWidth());
    const auto itemHigh = static_cast<float>(getItemHeight());
    const gxColor3B& rgb = getDisplayedColor();
    const gxColor4B color = {rgb.r, rgb.g, rgb.b, getDisplayedOpacity()};
    const auto perRow = static_cast<uint32_t>(getItemsPerRow());

    gxSpriteQuad* quads = atlas->getQuads();
    const uint32_t count = std::min(static_cast<uint32_t>(m_text.size()), atlas->getCapacity());
    for (uint32_t i = 0; i < count; ++i) {
        // The cast back to 8 bits wraps: with first character 46, byte 49 gives cell 3 and byte 45
        // gives cell 255. At 12 cells a row, cell 13 is column 1, row 1.
        const auto cell = static_cast<uint8_t>(static_cast<uint8_t>(m_text[i]) - m_firstCharacter);
        const auto column = static_cast<float>(cell % perRow);
        const auto row = static_cast<float>(cell / perRow);
        const float left = cellWide * column / textureWide;
        const float right = left + cellWide / textureWide;
        const float top = cellHigh * row / textureHigh;
        const float bottom = top + cellHigh / textureHigh;
        const float x = static_cast<float>(i) * itemWide;

        gxSpriteQuad& quad = quads[i];
        // Vertex y grows upward while v grows down the rows, so the upper corners pair itemHigh
        // with the smaller v.
        quad.tl = {{x, itemHigh, 0.0f}, color, {left, top}};
        quad.tr = {{x + itemWide, itemHigh, 0.0f}, color, {right, top}};
        quad.bl = {{x, 0.0f, 0.0f}, color, {left, bottom}};
        quad.br = {{x + itemWide, 0.0f, 0.0f}, color, {right, bottom}};
    }
    // The total is only raised here; setString limits a shorter text through setQuadsToDraw.
    if (atlas->getTotalQuads() < count) {
        atlas->increaseTotalQuads(count - atlas->getTotalQuads());
    }
}

}  // namespace gx
