// GxLabelBMFont shows a text in a bitmap font: one sprite per character, cut from the font's glyph
// image and drawn through the sprite batch the label is, so a whole label costs one draw. It lays
// its UTF-16 text out from the font's description (GxBMFontConfiguration) with kerning, breaks lines
// at "\n", can wrap lines to a width (at spaces, or anywhere), aligns lines left, centre or right
// inside its own width, and passes its colour and opacity on to its character sprites. Scene files
// and the control button create such labels.
//
// The character sprites are the label's children, each tagged with (and at the z-order of) the
// index of its character in the shown text; they are pooled by that index, hidden when not
// needed and never removed. Characters the font lacks and "\n" have no sprite.
//
// Texts may come from data: one of more characters than the batch's 16-bit quad indices reach
// (kMaxLength) is refused with a log line and the label keeps its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene/GxCascadingRGBA.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxTextEncoding.h"
#include "engine/platform/image/GxTextFormat.h"
#include "engine/render/text/GxLabelProtocol.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/textures/GxTextureAtlas.h"

namespace gx {

class GxBMFontConfiguration;
class GxSprite;

class GxLabelBMFont : public GxCascadingRGBA<GxSpriteBatchNode>, public GxLabelProtocol {
public:
    // The most characters a text may have: one quad each, reached by 16-bit indices.
    static constexpr uint32_t kMaxLength = GxTextureAtlas::kMaxQuads;

    // Creation. Factories return an autoreleased label, or null when the initialiser fails.
    GxLabelBMFont() = default;
    // Releases the configuration.
    ~GxLabelBMFont() override;
    // No font and no text; scene files set both afterwards.
    static GxLabelBMFont* create();
    // Left-aligned, without wrapping.
    static GxLabelBMFont* createWithFntFile(const char* text, const char* fntFile);
    static GxLabelBMFont* createWithFntFileAndWidth(const char* text, const char* fntFile, float width,
        TextHAlign alignment, const GxPoint& imageOffset);
    bool init() override;
    // The font's description from the cache and its atlas image from the texture cache (no font
    // file: an empty texture, nothing is laid out). Wraps at `width` points when above 0; the
    // image offset (points) moves every glyph's rectangle in the atlas. False when the
    // description or its image cannot be loaded, or the text is too long.
    bool initWithFntFile(const char* text, const char* fntFile, float width, TextHAlign alignment,
        const GxPoint& imageOffset);
    // Drops the cached font descriptions; labels keep the one they use.
    static void purgeCachedData();

    // Text (UTF-8, null counts as empty)
    void setString(const char* text) override;
    void setCString(const char* text);
    // With `update`, the text becomes the label's text and is wrapped and aligned; without, it is
    // only shown as it is (the label's text stays).
    void setStringUpdating(const char* text, bool update);
    void setUtf16String(const Utf16Text& text, bool update);
    // The text as last given with update.
    const char* getString() const override { return m_initialTextUtf8.c_str(); }
    // The text the characters are laid out from: the label's text after wrapping.
    const Utf16Text& getShownText() const { return m_shownText; }

    // Layout. Each setter lays the label out again, also when the value did not change.
    // Lays the text out, wraps it to the width and aligns its lines.
    void updateLabel();
    void setAlignment(TextHAlign alignment);
    TextHAlign getAlignment() const { return m_alignment; }
    // Points; 0 or less means no wrapping.
    void setWidth(float width);
    float getWidth() const { return m_width; }
    // Wraps anywhere instead of at spaces.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return m_lineBreakWithoutSpace; }
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setAnchorPoint(const GxPoint& anchor) override;

    // Font
    // Shows the text in another font, keeping the shown line breaks. A font whose description or
    // image cannot be loaded is refused with a log line and the label keeps its font.
    void setFntFile(const char* fntFile);
    const char* getFntFile() const { return m_fntFile.c_str(); }
    GxBMFontConfiguration* getConfiguration() const { return m_configuration; }
    // The font's kerning of the pair of character ids, 0 without a font or an entry.
    int kerningAmount(uint32_t first, uint32_t second) const;

    // Colour. The label passes its displayed colour and opacity down to its characters; it never
    // answers that it cascades, so no node takes colour from it by asking.
    bool isColorCascading() const override { return false; }
    bool isOpacityCascading() const override { return false; }
    // Passed on to every character.
    void setOpacityModifiesColor(bool modifies) override;
    bool getOpacityModifiesColor() const override { return m_opacityModifiesColor; }

private:
    // False, with a log line, for a text of more than kMaxLength characters.
    static bool checkLength(int characters);
    // Makes the text the shown text and lays it out.
    void showText(const Utf16Text& text);
    // Places a sprite for every character of the shown text the font has.
    void createFontChars();
    // A new character sprite for index `index`, or null when the batch refuses it.
    GxSprite* addCharacterSprite(const GxRect& rect, int32_t index);
    // The shown text with line breaks where a line would pass the width.
    Utf16Text wrappedText() const;
    // Moves each line's characters so that the line sits centred or right in the content width.
    void alignLines();
    // The character sprite of the shown text's index (null when it has none); the visible one
    // only for the second.
    GxSprite* characterSprite(size_t index) const;
    GxSprite* visibleCharacterSprite(size_t index) const;

    Utf16Text m_shownText;
    std::string m_fntFile;
    Utf16Text m_initialText;
    std::string m_initialTextUtf8;
    TextHAlign m_alignment = kTextHAlignCenter;
    float m_width = -1.0f;
    GxBMFontConfiguration* m_configuration = nullptr;
    bool m_lineBreakWithoutSpace = false;
    GxPoint m_imageOffset;
    bool m_opacityModifiesColor = false;
    // The children by tag, as showText found them and createFontChars added them; valid until
    // the children change, so only layout steps right after showText read it.
    std::vector<GxSprite*> m_characterSprites;
};

}  // namespace gx
