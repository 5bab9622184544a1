/*
 * Writes and reads RGBA images of 8 bits a channel as PNG, reporting failures on stderr under the
 * caller's program name. Writing uses libpng's row interface, whose errors arrive by long jump:
 * writeRgbaPng owns the file, the structures and the row table, and writeRows makes the calls that
 * may jump. Reading uses the simplified png_image interface, which reports through return values;
 * readRgbaPng loads the file and leaves the decoding to readRgbaPngData.
 */
#include "tools/common/PngFile.h"

#include <png.h>

#include "tools/common/ToolFiles.h"

#include <cstdio>
#include <memory>

namespace gxtool {

namespace {

constexpr int kChannels = 4;

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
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
    // Also runs when either creation failed, so a missing info structure is passed as null.
    ~PngWriteState() { png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr); }
    // A copy would destroy the same libpng structures a second time.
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
    // Returns 0 when first called and non-zero when libpng jumps back here. It must precede the
    // calls below, and no local here may need a destructor, since the jump would skip it.
    if (setjmp(png_jmpbuf(state.png())) != 0) {
        return false;
    }
    png_init_io(state.png(), file);
    png_set_IHDR(state.png(), state.info(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(state.png(), 9);
    png_write_info(state.png(), state.info());
    // libpng's parameter is not const, though writing only reads the rows.
    png_write_image(state.png(), const_cast<png_bytepp>(rows.data()));
    png_write_end(state.png(), nullptr);
    return true;
}

}  // namespace

// Starts as transparent black. Widening before multiplying matters: 50000 x 50000 x 4 is
// 10,000,000,000, beyond a 32-bit int.
RgbaImage::RgbaImage(int imageWidth, int imageHeight)
    : width(imageWidth)
    , height(imageHeight)
    , pixels(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 4, 0)
{
}

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
    const char* program)
{
    // The signs are tested first, so the casts see positive sizes only; a 2 x 3 image must bring
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels) {
        std::fprintf(stderr, "%s: no %dx%d image to write to \"%s\"\n", program, width, height, path.c_str());
        return false;
    }
    const std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "%s: cannot write \"%s\"\n", program, path.c_str());
        return false;
    }
    PngWriteState state;
    // The entries point into `pixels` without copying: at width 10, row 2 starts at byte 80.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        rows[static_cast<size_t>(row)] =
            const_cast<png_bytep>(&pixels[static_cast<size_t>(row) * static_cast<size_t>(width) * kChannels]);
    }
    if (!state.ready() || !writeRows(state, file.get(), width, height, rows)) {
        std::fprintf(stderr, "%s: libpng failed to write \"%s\"\n", program, path.c_str());
        return false;
    }
    return true;
}

bool readRgbaPngData(const std::vector<uint8_t>& bytes, const std::string& name, int* width, int* height,
    std::vector<uint8_t>* pixels, const char* program)
{
    png_image image{};
    // libpng refuses a png_image whose version is not set, and expects the rest zeroed.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        std::fprintf(stderr, "%s: \"%s\" is not a PNG: %s\n", program, name.c_str(), image.message);
        return false;
    }
    // Dividing avoids a product that could wrap: 65536 x 65536 is 0 in 32 bits. The zero tests
    // come first to keep the division valid.
    if (image.width == 0 || image.height == 0 || image.width > kLargestReadPixels / image.height) {
        std::fprintf(stderr, "%s: \"%s\" is too large (%ux%u)\n", program, name.c_str(), image.width, image.height);
        // A successful begin holds memory until the read is finished or freed, so giving up here
        // must free it.
        png_image_free(&image);
        return false;
    }
    // Replaces the format that begin found in the file, so libpng converts grey, palette or opaque
    // images to RGBA. PNG_IMAGE_SIZE depends on it, so it is set before the buffer is sized.
    image.format = PNG_FORMAT_RGBA;
    pixels->assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means tightly packed rows, top row first. On failure `pixels` has already
    // been resized, while `width` and `height` keep their values.
    if (png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "%s: cannot decode the PNG \"%s\": %s\n", program, name.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

bool readRgbaPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* pixels, const char* program)
{
    std::string contents;
    if (!readWholeFile(path, &contents)) {
        std::fprintf(stderr, "%s: cannot read \"%s\"\n", program, path.c_str());
        return false;
    }
    // Where char is signed, a byte such as 0x89 is negative, but converting to uint8_t restores
    // 0x89.
    return readRgbaPngData(std::vector<uint8_t>(contents.begin(), contents.end()), path, width, height, pixels, program);
}

}  // namespace gxtool
