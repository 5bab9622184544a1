/*
 * Holds one FreeType library and one face, and turns FreeType's answers into whole pixels and
 * plain glyph records. open() must succeed before any other method is called, since they all read
 * m_face without checking it. FreeType renders into a slot the face reuses for the next glyph, so
 * render() copies the bitmap out and its results stay valid.
 */
#include "tools/fontgen/FontFace.h"

#include <algorithm>
#include <cstdio>

namespace fontgen {

namespace {

// FreeType's 26.6 fixed-point values to whole pixels; hinted metrics are whole already.
int pixels(FT_Pos value)
{
    // The shift drops the six fraction bits and rounds down: 640 gives 10, and a descender of -256
    // gives -4.
    return static_cast<int>(value >> 6);
}

}  // namespace

// The face goes first, because closing the library destroys the faces it still owns. The null
// checks cover an open() that stopped partway or never ran.
FontFace::~FontFace()
{
    if (m_face != nullptr) {
        FT_Done_Face(m_face);
    }
    if (m_library != nullptr) {
        FT_Done_FreeType(m_library);
    }
}

// Call it once per object. After a failure, whatever was acquired stays in the members for the
// destructor to release.
bool FontFace::open(const std::string& path, int pixelSize)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        std::fprintf(stderr, "fontgen: FreeType does not start\n");
        return false;
    }
    if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
        std::fprintf(stderr, "fontgen: cannot open the font \"%s\"\n", path.c_str());
        return false;
    }
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        std::fprintf(stderr, "fontgen: \"%s\" has no size of %d pixels\n", path.c_str(), pixelSize);
        return false;
    }
    return true;
}

std::string FontFace::familyName() const
{
    std::string name = m_face->family_name != nullptr ? m_face->family_name : "unnamed";
    std::replace(name.begin(), name.end(), '"', '\'');
    return name;
}

int FontFace::ascender() const
{
    return pixels(m_face->size->metrics.ascender);
}

int FontFace::descender() const
{
    return pixels(m_face->size->metrics.descender);
}

int FontFace::lineHeight() const
{
    return pixels(m_face->size->metrics.height);
}

bool FontFace::hasGlyph(uint32_t codePoint) const
{
    // Glyph index 0 is FreeType's answer for a character the font does not map.
    return FT_Get_Char_Index(m_face, codePoint) != 0;
}

bool FontFace::render(uint32_t codePoint, RenderedGlyph* out) const
{
    if (FT_Load_Char(m_face, codePoint, FT_LOAD_RENDER) != 0) {
        std::fprintf(stderr, "fontgen: cannot render U+%04X\n", static_cast<unsigned>(codePoint));
        return false;
    }
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below needs one byte per pixel and rows running downwards. A blank glyph such as a
    // space has no rows and passes whatever its mode.
    if ((bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0) && bitmap.rows != 0) {
        std::fprintf(stderr, "fontgen: U+%04X is not a top-down grey bitmap\n", static_cast<unsigned>(codePoint));
        return false;
    }
    out->codePoint = codePoint;
    out->width = static_cast<int>(bitmap.width);
    out->height = static_cast<int>(bitmap.rows);
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    out->advance = pixels(slot->advance.x);
    out->coverage.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
    for (int row = 0; row < out->height; ++row) {
        // FreeType's rows may be padded, so the source steps by pitch while coverage is packed by
        // width: with width 5 and pitch 8, row 2 is read from byte 16 and stored at 10.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out->width, out->coverage.begin() + static_cast<ptrdiff_t>(row) * out->width);
    }
    return true;
}

int FontFace::kerning(uint32_t left, uint32_t right) const
{
    FT_Vector amount{};
    if (FT_Get_Kerning(m_face, FT_Get_Char_Index(m_face, left), FT_Get_Char_Index(m_face, right),
            FT_KERNING_DEFAULT, &amount) != 0) {
        // A failed query counts as no kerning.
        return 0;
    }
    return pixels(amount.x);
}

}  // namespace fontgen
