// GxLabelTTF shows a text drawn with a system font: a sprite whose texture is the whole text,
// rendered at once by the platform's font engine (FreeType through GxTexture2D::initWithText, with
// the CJK font as fallback for Japanese). The game builds most captions, prices and counters with
// it, directly or through scene files. Texts are rendered white and tinted by the sprite's colour
// and opacity.
//
// Every accepted change of the text or of a layout property renders a new texture of the label's
// own (never cached), so each setter returns at once when the value does not change, and layout
// setters do not render while the text is empty. An empty text, or one the renderer refuses,
// leaves no rendered texture: the label shows an empty rectangle of the sprite's white texture.
// Texts and sizes may come from scene files: texts longer than kMaxLength and font sizes that are
// not numbers, negative or above kMaxFontSize are refused with a log line.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/gxColor.h"
#include "engine/platform/image/GxTextFormat.h"
#include "engine/render/text/GxLabelProtocol.h"
#include "engine/render/sprites/GxSprite.h"

namespace gx {

class GxLabelTTF : public GxSprite, public GxLabelProtocol {
public:
    // The longest text, in bytes; a caption is far shorter, and rendering cost grows with it.
    static constexpr size_t kMaxLength = 16384;
    // The largest font size, in points.
    static constexpr float kMaxFontSize = 2048.0f;
    // What init gives.
    static constexpr const char* kDefaultFontName = "Helvetica";
    static constexpr float kDefaultFontSize = 12.0f;

    // Creation. Factories return an autoreleased label, or null when the initialiser fails.
    GxLabelTTF() = default;
    ~GxLabelTTF() override = default;
    static GxLabelTTF* create();
    // Centred horizontally, at the top, in a box as large as the text.
    static GxLabelTTF* createWithFont(const char* text, const char* fontName, float fontSize);
    // At the top of the box.
    static GxLabelTTF* createWithDimensions(const char* text, const char* fontName, float fontSize,
        const GxSize& dimensions, TextHAlign horizontal);
    static GxLabelTTF* createWithDimensionsAndAlignment(const char* text, const char* fontName, float fontSize,
        const GxSize& dimensions, TextHAlign horizontal, TextVAlign vertical);
    // An empty text in "Helvetica" (the system sans font here) at 12 points, left and top.
    bool init() override;
    // The box is in points; 0 in a direction means as large as the text. False when the sprite
    // cannot be set up or the text or font size is refused.
    bool initWithText(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
        TextHAlign horizontal, TextVAlign vertical);

    // Text. Null counts as empty.
    void setString(const char* text) override;
    const char* getString() const override { return m_text.c_str(); }

    // Layout
    void setHorizontalAlignment(TextHAlign alignment);
    TextHAlign getHorizontalAlignment() const { return m_horizontalAlignment; }
    void setVerticalAlignment(TextVAlign alignment);
    TextVAlign getVerticalAlignment() const { return m_verticalAlignment; }
    void setDimensions(const GxSize& dimensions);
    const GxSize& getDimensions() const { return m_dimensions; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // Null counts as empty, which is the system font.
    void setFontName(const char* name);
    const char* getFontName() const { return m_fontName.c_str(); }

    // Rendering
    // The record the text is rendered from; with `scaled`, sizes are in pixels (points times the
    // director's content scale factor). The label always renders scaled.
    GxTextFormat makeTextFormat(bool scaled) const;
    // Renders the text into a new texture and shows all of it: the content size becomes the
    // rendered text's size in points. Always true; a refused text shows nothing.
    bool updateTexture();

private:
    // False, with a log line, for a text longer than kMaxLength or a font size out of range.
    static bool checkLength(size_t length);
    static bool checkFontSize(float size);
    // Renders again unless the text is empty (the next text renders with every stored property).
    void layoutChanged();

    GxSize m_dimensions;
    TextHAlign m_horizontalAlignment = kTextHAlignCenter;
    TextVAlign m_verticalAlignment = kTextVAlignTop;
    std::string m_fontName;
    float m_fontSize = 0.0f;
    std::string m_text;
    // Shadow and stroke reach the renderer when on; no operation turns them on yet, so texts are
    // drawn plain.
    bool m_shadowEnabled = false;
    GxSize m_shadowOffset;
    float m_shadowOpacity = 0.0f;
    float m_shadowBlur = 0.0f;
    bool m_strokeEnabled = false;
    gxColor3B m_strokeColor = kColorWhite;
    float m_strokeSize = 0.0f;
    gxColor3B m_fillColor = kColorWhite;
};

}  // namespace gx
