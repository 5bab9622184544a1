// GxBMFontConfiguration: one parsed bitmap-font description, the text file (AngelCode BMFont text
// format) that says where each glyph of a font lies in its atlas image, how it is placed and how
// far the pen advances, plus the kerning between pairs of glyphs. The bitmap-font label lays its
// characters out from it. Descriptions are shared through a process-wide cache keyed by the file
// name, so each file is parsed once until the cache is purged.
//
// The description is outside input: every line is checked before it is used. A damaged line (a
// key it needs is missing, a value does not scan, a size is negative or past kMaxAtlasPixels, an
// atlas name leaves the description's directory) is refused with one log line and left out; the
// rest of the file still loads. Only a file that cannot be read gives no configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <uthash.h>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"

namespace gx {

// One glyph of the atlas: its rectangle in the image (pixels), where its top left sits from the
// pen position and the line's top, and how far the pen moves after it.
struct BMFontGlyph {
    uint32_t id = 0;
    GxRect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
    UT_hash_handle hh{};
};

// The space kept around each glyph in the atlas; read and stored, not used in layout.
struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The ids of every glyph a description defines.
using BMFontCharacterSet = std::set<uint32_t>;

class GxBMFontConfiguration : public GxObject {
public:
    // Coordinates, sizes, paddings, line heights and kerning amounts larger than this (in pixels)
    // are refused as damaged: no texture the engine draws from is that large.
    static constexpr int kMaxAtlasPixels = 16384;
    // Largest description file read: a description of every glyph of a large character set is a
    // few megabytes; the game's are a few kilobytes.
    static constexpr unsigned long kMaxDescriptionBytes = 16ul * 1024 * 1024;

    // Creation
    // The configuration of a description file, autoreleased; null when it cannot be read.
    static GxBMFontConfiguration* create(const char* fntFile);
    GxBMFontConfiguration() = default;
    // Frees both tables with every entry.
    ~GxBMFontConfiguration() override;
    // Reads the file of the name (resolved by the file utilities) and parses it with initWithText.
    // The character set, or null, with the file utilities' log line, when the file cannot be read
    // or is larger than kMaxDescriptionBytes.
    const BMFontCharacterSet* initWithFntFile(const char* fntFile);
    // Parses `length` bytes of description text; atlas names are taken relative to `fntFile`.
    // The character set (empty when no glyph line was accepted), or null for a null text or file
    // name or a configuration that was parsed already.
    const BMFontCharacterSet* initWithText(const char* text, size_t length, const char* fntFile);

    // Properties
    // The glyph of the id, or null.
    const BMFontGlyph* glyphFor(uint32_t id) const;
    // The kerning between the two glyphs, 0 when the description gives none.
    int kerningAmount(uint32_t first, uint32_t second) const;
    // How many glyphs and kerning pairs the tables hold.
    unsigned getGlyphCount() const;
    unsigned getKerningCount() const;
    int getLineHeight() const { return m_lineHeight; }
    const BMFontPadding& getPadding() const { return m_padding; }
    // The atlas image's name beside the description file; empty when no page line was accepted.
    const std::string& getAtlasName() const { return m_atlasName; }
    // Null before a successful parse.
    const BMFontCharacterSet* getCharacterSet() const { return m_characterSet.get(); }

    // The kerning table's key of a pair: both whole ids, so no two pairs share a key.
    static uint64_t kerningKey(uint32_t first, uint32_t second)
    {
        return (static_cast<uint64_t>(first) << 32) | second;
    }

    // Steps of parsing: one per line kind. Each takes one line without its "\n" and returns false,
    // after one log line, when the line is damaged; the configuration is then unchanged.
    bool parseInfoLine(std::string_view line);
    bool parseCommonLine(std::string_view line);
    bool parseImageFileName(std::string_view line, const char* fntFile);
    bool parseCharLine(std::string_view line);
    bool parseKerningLine(std::string_view line);

private:
    struct KerningEntry {
        uint64_t key = 0;
        int amount = 0;
        UT_hash_handle hh{};
    };

    void parseLine(std::string_view line, const char* fntFile);
    // Names the line and the file in the log line of a refused line.
    void refuseLine(const char* kind, const std::string& reason) const;

    BMFontGlyph* m_glyphs = nullptr;
    int m_lineHeight = 0;
    BMFontPadding m_padding;
    std::string m_atlasName;
    KerningEntry* m_kerning = nullptr;
    std::unique_ptr<BMFontCharacterSet> m_characterSet;
    // What refused lines are reported against while parsing.
    std::string m_sourceName;
    unsigned m_lineNumber = 0;
};

// The cached configuration of a description file name (as passed); a miss parses the file and
// caches the result. Null, with nothing cached, when the file cannot be read.
GxBMFontConfiguration* fontConfigurationFor(const char* fntFile);
// Drops every cached configuration; one still held elsewhere stays usable.
void purgeFontConfigurationCache();

}  // namespace gx
