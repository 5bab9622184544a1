// FontFace: one TrueType font opened with FreeType at one pixel size, for the font generator. It
// renders single glyphs into 8-bit coverage bitmaps and answers the metrics a bitmap-font
// description records. Every glyph is loaded with FreeType's default hinting, so advances,
// offsets and kerning are whole pixels, exactly as FreeType reports them for the same load.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// One rendered glyph: its coverage bitmap (rows from the top) and where it sits from the pen on
// the baseline, in pixels.
struct RenderedGlyph {
    uint32_t codePoint = 0;
    int width = 0;
    int height = 0;
    // From the pen to the bitmap's left edge, and from the baseline up to its top row.
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens the font file and selects the pixel size; false, with a message, when either fails.
    bool open(const std::string& path, int pixelSize);

    // The family name, with double quotes replaced so it can stand inside a quoted value.
    std::string familyName() const;
    // Line metrics of the selected size, in whole pixels.
    int ascender() const;
    int descender() const;
    int lineHeight() const;
    bool hasGlyph(uint32_t codePoint) const;
    // Renders one glyph; false, with a message, when the font cannot.
    bool render(uint32_t codePoint, RenderedGlyph* out) const;
    // The kerning FreeType gives between two characters' glyphs, in whole pixels.
    int kerning(uint32_t left, uint32_t right) const;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace fontgen
