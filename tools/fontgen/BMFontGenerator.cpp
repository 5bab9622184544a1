/*
 * Renders each requested character the face has, packs the padded cells into rows, draws them into
 * an atlas and writes the PNG, then the text that describes it. One vector of placed glyphs
 * carries the state: rendering fills in the bitmap and cell size, packing the cell position, and
 * drawing and describing only read it. Packing has to come before the canvas is made, because the
 * height it returns decides the canvas height. The description is written last, so a failed PNG
 * leaves no new description behind.
 */
#include "tools/fontgen/BMFontGenerator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/fontgen/RgbaCanvas.h"

namespace fontgen {

namespace {

// The cell size includes the padding on both sides, so the bitmap itself starts at cellX +
// padding, cellY + padding. The position means nothing until packCells has run.
struct PlacedGlyph {
    RenderedGlyph glyph;
    int cellX = 0;
    int cellY = 0;
    int cellWidth = 0;
    int cellHeight = 0;
};

// The smallest power of two not below the value: 100 gives 128, 128 stays 128, and 0 gives 1.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

// Shelf packing in character order; returns the height used, or -1 when a cell is wider than
// the atlas.
int packCells(std::vector<PlacedGlyph>& placed, int atlasWidth)
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (PlacedGlyph& cell : placed) {
        if (cell.cellWidth > atlasWidth) {
            std::fprintf(stderr, "fontgen: U+%04X is wider than the atlas\n", static_cast<unsigned>(cell.glyph.codePoint));
            return -1;
        }
        // x already includes the gap after the previous cell, so a cell may end exactly on the
        // atlas edge: at width 256 and x = 236 a cell 20 wide stays, one 21 wide starts a new row.
        // The check above guarantees that it fits there.
        if (x + cell.cellWidth > atlasWidth) {
            x = 0;
            y += rowHeight + kCellSpacing;
            rowHeight = 0;
        }
        cell.cellX = x;
        cell.cellY = y;
        x += cell.cellWidth + kCellSpacing;
        rowHeight = std::max(rowHeight, cell.cellHeight);
    }
    // The last row adds no spacing below it, and an empty list gives 0.
    return y + rowHeight;
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string describe(const FontFace& face, const std::vector<PlacedGlyph>& placed, const BMFontOptions& options,
    int atlasHeight)
{
    const int p = options.padding;
    const int base = face.ascender();
    std::ostringstream text;
    text << "info face=\"" << face.familyName() << "\" size=" << options.pixelSize
         << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << p << ',' << p << ','
         << p << ',' << p << " spacing=" << kCellSpacing << ',' << kCellSpacing << '\n';
    text << "common lineHeight=" << face.lineHeight() << " base=" << base << " scaleW=" << options.atlasWidth
         << " scaleH=" << atlasHeight << " pages=1 packed=0\n";
    text << "page id=0 file=\"" << fileNameOf(options.atlasPath) << "\"\n";
    text << "chars count=" << placed.size() << '\n';
    for (const PlacedGlyph& cell : placed) {
        const RenderedGlyph& glyph = cell.glyph;
        // With ascender 24, bitmap top 18 and padding 2, yoffset is 24 - 18 - 2 = 4, and the
        // bitmap starts 6 below the line's top. The advance leaves the padding out, so padding
        // does not spread the text.
        text << "char id=" << glyph.codePoint << " x=" << cell.cellX << " y=" << cell.cellY
             << " width=" << cell.cellWidth << " height=" << cell.cellHeight << " xoffset=" << glyph.left - p
             << " yoffset=" << base - glyph.top - p << " xadvance=" << glyph.advance << " page=0 chnl=15\n";
    }
    // Kerning lines are collected apart because their count has to stand before them.
    std::ostringstream kerning;
    int pairs = 0;
    for (const PlacedGlyph& left : placed) {
        for (const PlacedGlyph& right : placed) {
            const int amount = face.kerning(left.glyph.codePoint, right.glyph.codePoint);
            if (amount != 0) {
                kerning << "kerning first=" << left.glyph.codePoint << " second=" << right.glyph.codePoint
                        << " amount=" << amount << '\n';
                ++pairs;
            }
        }
    }
    text << "kernings count=" << pairs << '\n' << kerning.str();
    return text.str();
}

}  // namespace

bool generateBMFont(const FontFace& face, const std::vector<uint32_t>& characters, const BMFontOptions& options)
{
    std::vector<PlacedGlyph> placed;
    for (const uint32_t codePoint : characters) {
        // Asked first because FreeType would otherwise render the font's missing-glyph shape for
        // an unmapped character.
        if (!face.hasGlyph(codePoint)) {
            std::fprintf(stderr, "fontgen: the font has no U+%04X; left out\n", static_cast<unsigned>(codePoint));
            continue;
        }
        PlacedGlyph cell;
        if (!face.render(codePoint, &cell.glyph)) {
            return false;
        }
        cell.cellWidth = cell.glyph.width + 2 * options.padding;
        cell.cellHeight = cell.glyph.height + 2 * options.padding;
        placed.push_back(std::move(cell));
    }
    const int usedHeight = packCells(placed, options.atlasWidth);
    if (usedHeight < 0) {
        return false;
    }
    const int atlasHeight = nextPowerOfTwo(std::max(usedHeight, 1));
    RgbaCanvas atlas(options.atlasWidth, atlasHeight);
    for (const PlacedGlyph& cell : placed) {
        // Packing kept each cell within the atlas width and the height was rounded up from the
        // used height, so the glyphs lie inside the canvas.
        atlas.drawGlyph(cell.glyph, cell.cellX + options.padding, cell.cellY + options.padding);
    }
    if (!atlas.writePng(options.atlasPath)) {
        return false;
    }
    std::ofstream description(options.descriptionPath, std::ios::binary);
    description << describe(face, placed, options, atlasHeight);
    // A failed open leaves the stream in a failed state and the insertion writes nothing, so one
    // test covers both.
    if (!description) {
        std::fprintf(stderr, "fontgen: cannot write \"%s\"\n", options.descriptionPath.c_str());
        return false;
    }
    return true;
}

}  // namespace fontgen
