#include "engine/platform/image/GxTextLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/core/base/GxTextEncoding.h"

namespace gx {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr int kFixedPointOne = 64;

bool isSpace(char32_t c)
{
    return c == U' ' || c == 0x3000;
}

// Ideographs, kana, Hangul and full-width forms: a line may break before or after any of them.
bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters a Japanese or Chinese line never starts with (closing brackets and quotes, sentence
// and clause marks, the prolonged-sound mark) and never ends with (opening brackets and quotes):
// a break next to them moves back to the character before, as the phone's word wrap does.
constexpr char32_t kNoLineStart[] = U"\u3001\u3002\uff0c\uff0e\u30fb\uff1a\uff1b\uff1f\uff01\u30fc\u2026\u2025"
                                    U"\u300d\u300f\uff09\u3011\u3009\u300b\u3015\uff5d\uff3d\u201d\u2019"
                                    U"\u309d\u309e\u30fd\u30fe\u3005";
constexpr char32_t kNoLineEnd[] = U"\u300c\u300e\uff08\u3010\u3008\u300a\u3014\uff5b\uff3b\u201c\u2018";

// Characters that make up words: anything but spaces and CJK characters, so in Japanese text a
// run of Latin letters, digits and ASCII punctuation (a name, a number, a file's path) is one
// word, as it is in English.
bool isWordCharacter(char32_t c)
{
    return !isSpace(c) && !isCjk(c);
}

bool isAmong(char32_t c, const char32_t* set)
{
    for (; *set != 0; ++set) {
        if (*set == c) {
            return true;
        }
    }
    return false;
}

// Bytes one U+FFFD stands for where the text holds no character: the lead with the continuation
// bytes that follow it, up to as many as the lead's bit pattern announces, so a sequence broken
// anywhere (or well-formed in shape but overlong, a surrogate or too large) is replaced once.
size_t malformedLength(const unsigned char* text)
{
    const unsigned char lead = text[0];
    size_t announced = 1;
    if ((lead & 0xE0) == 0xC0) {
        announced = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        announced = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        announced = 4;
    }
    size_t length = 1;
    // A zero byte is never a continuation, so the count stops at the terminator.
    while (length < announced && (text[length] & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

// Decodes one character at `text`, or U+FFFD for bytes that are none; advances past it (at least
// one byte).
char32_t nextCharacter(const unsigned char*& text)
{
    uint32_t character = 0;
    const size_t length = utf8Character(text, &character);
    if (length == 0) {
        text += malformedLength(text);
        return kReplacementCharacter;
    }
    text += length;
    return character;
}

// The limit in 26.6 pixels; none for 0 or less (or a value beyond any line).
int64_t fixedLimit(float maxWidth)
{
    constexpr float kNoLimitAbove = 1.0e12f;
    if (!(maxWidth > 0.0f) || maxWidth > kNoLimitAbove) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(std::floor(static_cast<double>(maxWidth) * kFixedPointOne));
}

int wholePixels(int64_t fixed)
{
    return static_cast<int>((fixed + kFixedPointOne - 1) / kFixedPointOne);
}

// Marks the characters a line may end after because they are a "/" inside a word wider than the
// whole line (a file's path): breaking there keeps every name between the slashes whole. A word
// that fits a line never breaks inside, and a leading "/" stays with the name after it.
std::vector<bool> slashBreaks(const std::u32string& paragraph, const std::vector<GxGlyphRef>& glyphs, int64_t limit)
{
    std::vector<bool> breaks(paragraph.size(), false);
    size_t wordStart = 0;
    int64_t wordWidth = 0;
    for (size_t i = 0; i <= paragraph.size(); ++i) {
        if (i < paragraph.size() && isWordCharacter(paragraph[i])) {
            wordWidth += glyphs[i].advance;
            continue;
        }
        if (wordWidth > limit) {
            for (size_t j = wordStart + 1; j < i; ++j) {
                breaks[j] = paragraph[j] == U'/';
            }
        }
        wordStart = i + 1;
        wordWidth = 0;
    }
    return breaks;
}

}  // namespace

GxTextLayout::GxTextLayout(GxFont& font)
    : m_font(font)
{
}

std::vector<std::u32string> GxTextLayout::paragraphsOf(const char* text)
{
    std::vector<std::u32string> paragraphs(1);
    const auto* cursor = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*cursor != 0) {
        const char32_t c = nextCharacter(cursor);
        if (c == U'\n') {
            paragraphs.emplace_back();
        } else if (c == U'\t') {
            paragraphs.back().push_back(U' ');
        } else if (c >= 0x20 && c != 0x7F) {
            paragraphs.back().push_back(c);
        }
    }
    return paragraphs;
}

std::vector<GxTextLine> GxTextLayout::wrap(const std::u32string& paragraph, float maxWidth) const
{
    const int64_t limit = fixedLimit(maxWidth);
    std::vector<GxGlyphRef> glyphs;
    glyphs.reserve(paragraph.size());
    for (char32_t c : paragraph) {
        glyphs.push_back(m_font.glyphFor(c));
    }
    const std::vector<bool> afterSlash = slashBreaks(paragraph, glyphs, limit);

    std::vector<GxTextLine> lines;
    size_t start = 0;
    do {
        int64_t width = 0;
        // The last place the line may end (exclusive), its width, and where the next line starts.
        size_t breakEnd = 0;
        int64_t breakWidth = 0;
        size_t breakNext = 0;
        size_t end = start;
        for (; end < glyphs.size(); ++end) {
            const char32_t c = paragraph[end];
            const bool space = isSpace(c);
            const bool afterText = end > start && !isSpace(paragraph[end - 1]);
            const bool betweenCjk = !space && afterText && (isCjk(c) || isCjk(paragraph[end - 1])) &&
                                    !isAmong(c, kNoLineStart) && !isAmong(paragraph[end - 1], kNoLineEnd);
            if (betweenCjk || (end > start && afterSlash[end - 1])) {
                breakEnd = end;
                breakWidth = width;
                breakNext = end;
            }
            // Spaces never overflow: they hang at the end of the line and vanish in a wrap.
            if (!space && end > start && width + glyphs[end].advance > limit) {
                break;
            }
            if (space && afterText) {
                breakEnd = end;
                breakWidth = width;
            }
            if (space) {
                breakNext = end + 1;
            }
            width += glyphs[end].advance;
        }
        GxTextLine line;
        size_t next = end;
        if (end < glyphs.size() && breakEnd > start) {
            // Wrap at the last opportunity; the spaces there belong to neither line.
            end = breakEnd;
            width = breakWidth;
            next = breakNext;
        }
        line.glyphs.assign(glyphs.begin() + static_cast<long>(start), glyphs.begin() + static_cast<long>(end));
        line.width = wholePixels(width);
        lines.push_back(std::move(line));
        start = next;
    } while (start < glyphs.size());
    return lines;
}

}  // namespace gx
