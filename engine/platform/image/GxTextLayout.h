// GxTextLayout: breaks text into the lines a width holds in one font. Paragraphs end at "\n"
// (no other separator); within a paragraph, lines wrap at spaces and between CJK characters (never
// before a closing mark such as "。" or "」", nor after an opening one such as "「"), and a word
// longer than the width is broken between characters. GxImage measures and draws texts
// through the same layout, so the measured size is the drawn size.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/image/GxFont.h"

namespace gx {

struct GxTextLine {
    std::vector<GxGlyphRef> glyphs;
    // Sum of the advances, rounded up to whole pixels; the spaces a wrap falls on are left out.
    int width = 0;
};

class GxTextLayout {
public:
    explicit GxTextLayout(GxFont& font);

    // The paragraphs of a UTF-8 text as characters; bytes that are not UTF-8 become U+FFFD,
    // control characters other than tab are dropped, and a tab counts as a space.
    static std::vector<std::u32string> paragraphsOf(const char* text);

    // The lines of one paragraph; at least one line, empty for an empty paragraph. A width of
    // 0 or less means no limit.
    std::vector<GxTextLine> wrap(const std::u32string& paragraph, float maxWidth) const;

    GxFont& font() const { return m_font; }

private:
    GxFont& m_font;
};

}  // namespace gx
