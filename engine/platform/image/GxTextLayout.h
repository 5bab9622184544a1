// GxTextLayout: breaks text into the lines a width holds in one font. Paragraphs end at "\n"
// (no other separator); within a paragraph, lines wrap at spaces and between CJK characters (never
// before a closing mark such as "。" or "」", nor after an opening one such as "「"). A run of
// other characters (Latin letters, digits, ASCII punctuation), in Japanese text as in English, is
// a word and moves to the next line whole. A word wider than the line (a file's path) breaks
// after one of its slashes, the "/" ending the line, so no name between slashes is cut; only a
// name itself wider than the line, or a long word without a slash, is broken between characters
// where the line is full. GxImage measures and draws texts through the same layout, so the
// measured size is the drawn size; system-font labels (GxLabelTTF) wrap through it.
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
