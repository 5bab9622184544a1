// PNG through libpng. libpng reports errors by longjmp: the jump lands in readPngGuarded, and
// everything with a destructor lives in the caller's frame, so nothing is skipped by the jump.
#include <png.h>

#include <cstdio>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxByteReader.h"
#include "engine/platform/image/GxImageDecoders.h"

namespace gx {

namespace {

// Decompressed ancillary chunks (profiles, compressed text) larger than this are refused.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8 * 1024 * 1024;
constexpr size_t kMaxPngMessage = 200;

struct PngSession {
    explicit PngSession(GxByteReader source)
        : reader(source)
    {
    }
    ~PngSession() { png_destroy_read_struct(&png, &info, nullptr); }
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
    GxByteReader reader;
    char message[kMaxPngMessage] = {};
};

void pngError(png_structp png, png_const_charp message)
{
    auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
    std::snprintf(session->message, sizeof session->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings describe oddities libpng recovers from (a damaged ancillary chunk is dropped); the
// image itself still decodes.
void pngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void pngRead(png_structp png, png_bytep out, size_t count)
{
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    if (!session->reader.read(out, count)) {
        png_error(png, "the data ends early");
    }
}

// Runs between setjmp and a possible longjmp: only plain locals here.
bool readPngSteps(PngSession& session, GxDecodedImage& image)
{
    png_structp png = session.png;
    png_infop info = session.info;
    png_set_read_fn(png, &session, pngRead);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!checkImageSize("PNG", width, height)) {
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Every colour type and depth ends as 8-bit R, G, B, A: palettes and low grey depths are
    // expanded, a transparent colour becomes alpha, 16-bit samples are scaled down.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!hasAlpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(width) * kImageBytesPerPixel;
    if (png_get_rowbytes(png, info) != stride) {
        png_error(png, "unexpected row layout after conversion");
    }

    image.pixels = allocatePixels("PNG", width, height);
    if (!image.pixels) {
        return false;
    }
    // Each interlace pass refines the same rows in place.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, image.pixels.get() + y * stride, nullptr);
        }
    }
    // Reading up to the end chunk refuses a file cut short after its image data.
    png_read_end(png, nullptr);

    image.width = width;
    image.height = height;
    image.hasAlpha = hasAlpha;
    return true;
}

bool readPngGuarded(PngSession& session, GxDecodedImage& image)
{
    if (setjmp(png_jmpbuf(session.png)) != 0) {
        return false;
    }
    return readPngSteps(session, image);
}

}  // namespace

bool decodePng(const uint8_t* bytes, size_t length, GxDecodedImage& image)
{
    PngSession session{GxByteReader(bytes, length)};
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, pngError, pngWarning);
    if (session.png != nullptr) {
        session.info = png_create_info_struct(session.png);
    }
    if (session.info == nullptr) {
        engineLog("PNG image refused: the decoder cannot start");
        return false;
    }
    if (!readPngGuarded(session, image)) {
        if (session.message[0] != '\0') {
            engineLog("PNG image refused: %s", session.message);
        }
        image = GxDecodedImage();
        return false;
    }
    if (image.hasAlpha) {
        premultiplyAlpha(image.pixels.get(), static_cast<size_t>(image.width) * image.height);
        image.premultiplied = true;
    }
    return true;
}

}  // namespace gx
