#include "tools/fontgen/RgbaCanvas.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace fontgen {

namespace {

constexpr int kChannels = 4;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Owns libpng's write structures for one image.
class PngWriteState {
public:
    PngWriteState()
        : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr))
    {
        if (m_png != nullptr) {
            m_info = png_create_info_struct(m_png);
        }
    }
    ~PngWriteState() { png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr); }
    PngWriteState(const PngWriteState&) = delete;
    PngWriteState& operator=(const PngWriteState&) = delete;

    bool ready() const { return m_png != nullptr && m_info != nullptr; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// libpng reports errors by long jump; everything that needs unwinding lives in the caller.
bool writeRows(const PngWriteState& state, FILE* file, int width, int height, const std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(state.png())) != 0) {
        return false;
    }
    png_init_io(state.png(), file);
    png_set_IHDR(state.png(), state.info(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(state.png(), 9);
    png_write_info(state.png(), state.info());
    png_write_image(state.png(), const_cast<png_bytepp>(rows.data()));
    png_write_end(state.png(), nullptr);
    return true;
}

}  // namespace

RgbaCanvas::RgbaCanvas(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels, 0)
{
}

bool RgbaCanvas::drawGlyph(const RenderedGlyph& glyph, int x, int y)
{
    if (x < 0 || y < 0 || x + glyph.width > m_width || y + glyph.height > m_height) {
        return false;
    }
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            const size_t at = (static_cast<size_t>(y + row) * static_cast<size_t>(m_width) +
                                  static_cast<size_t>(x + column)) * kChannels;
            const uint8_t alpha = glyph.coverage[static_cast<size_t>(row * glyph.width + column)];
            m_pixels[at] = 255;
            m_pixels[at + 1] = 255;
            m_pixels[at + 2] = 255;
            m_pixels[at + 3] = alpha;
        }
    }
    return true;
}

bool RgbaCanvas::writePng(const std::string& path) const
{
    const std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "fontgen: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    PngWriteState state;
    std::vector<png_bytep> rows(static_cast<size_t>(m_height));
    for (int row = 0; row < m_height; ++row) {
        rows[static_cast<size_t>(row)] =
            const_cast<png_bytep>(&m_pixels[static_cast<size_t>(row) * static_cast<size_t>(m_width) * kChannels]);
    }
    if (!state.ready() || !writeRows(state, file.get(), m_width, m_height, rows)) {
        std::fprintf(stderr, "fontgen: libpng failed to write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace fontgen
