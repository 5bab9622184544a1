// GxFont: a system font at one pixel size, as the text measurer and renderer of GxImage use it.
// The name is looked up through fontconfig as a family, a full name or a PostScript name; a name
// no installed font carries falls back to the system sans font. A character the font lacks is
// drawn with the first fallback face fontconfig ranks for the font that covers it, which is how
// Japanese text finds the CJK font. Faces are loaded once per process and shared by every
// GxFont; each use sets the face to the size of the font using it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace gx {

struct GxFontFamily;

// A glyph as the layout keeps it: the face holding it, its index there and its advance.
struct GxGlyphRef {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    // Horizontal advance in 26.6 fixed-point pixels.
    FT_Pos advance = 0;
};

class GxFont {
public:
    // Creation
    // Largest size accepted, in pixels per em.
    static constexpr int kMaxPixelSize = 2048;
    // Null (with a log line) for a size outside 1..kMaxPixelSize or when not even the sans
    // font can be loaded.
    static std::unique_ptr<GxFont> create(const std::string& name, int pixelSize);

    // Properties
    // The family of the face the name resolved to ("DejaVu Sans" for the system font here).
    const std::string& familyName() const;
    int pixelSize() const { return m_pixelSize; }
    // Whole pixels from the top of a line to its baseline.
    int ascent() const { return m_ascent; }
    // Whole pixels from one baseline to the next.
    int lineHeight() const { return m_lineHeight; }

    // Behaviour
    // The glyph of a character: from the font's own face, else from the first fallback face
    // that has it, else the own face's missing-glyph box. The advance is zero when the glyph
    // cannot be loaded.
    GxGlyphRef glyphFor(char32_t character);
    // Loads a glyph of `face` at this font's size into the face's glyph slot.
    bool loadGlyph(FT_Face face, FT_UInt index, FT_Int32 flags) const;
    // The FreeType library every face belongs to (for strokers and the like).
    static FT_Library library();

private:
    GxFont(GxFontFamily* family, int pixelSize);
    bool useSize(FT_Face face) const;

    GxFontFamily* m_family;
    int m_pixelSize;
    int m_ascent = 0;
    int m_lineHeight = 0;
};

}  // namespace gx
