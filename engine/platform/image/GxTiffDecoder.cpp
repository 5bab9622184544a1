// TIFF through libtiff, read from memory through a bounds-checked client source. libtiff's
// RGBA interface converts every photometric kind it supports to 8-bit R, G, B, A and turns
// unassociated alpha into premultiplied colours.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxByteReader.h"
#include "engine/platform/image/GxImageDecoders.h"

namespace gx {

namespace {

// No single allocation libtiff makes for a file's tables and strips may exceed this.
constexpr tmsize_t kMaxTiffAllocation = 64 * 1024 * 1024;
constexpr size_t kMaxTiffMessage = 1024;
// libtiff hands a JPEG strip (or tile) to libjpeg, which decodes a stream of several scans (every
// progressive one) into coefficients of the whole strip first, 2 bytes for each sample, beside the
// strip's own buffer: a single strip of 4096 x 4096 RGB took 48 MiB and 96 MiB of coefficients
// from a file of 98 KB. A JPEG strip may hold this much, its coefficients twice as much.
constexpr uint64_t kMaxTiffJpegStripBytes = 16 * 1024 * 1024;
// The compressions read: baseline TIFF's and the common extensions'. libtiff's other codecs hand
// the strip to libraries that trust the sizes their own headers state (JBIG allocates whatever
// its header asks for, terabytes included), and no picture of ours uses them.
constexpr uint16_t kReadCompressions[] = {COMPRESSION_NONE, COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3,
    COMPRESSION_CCITTFAX4, COMPRESSION_LZW, COMPRESSION_JPEG, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_DEFLATE,
    COMPRESSION_PACKBITS};

struct TiffSource {
    explicit TiffSource(GxByteReader source)
        : reader(source)
    {
    }
    GxByteReader reader;
    // The first error libtiff reports; later ones follow from it.
    char message[kMaxTiffMessage] = {};
};

TiffSource* sourceOf(thandle_t handle)
{
    return static_cast<TiffSource*>(handle);
}

// Behaves like read(2): a request past the end gets the bytes that remain, and the end itself
// gets 0. Never -1 for a short read: libtiff adds what a read returns to the count it has filled
// and clears the rest of its strip buffer from there, so -1 made it clear from one byte before
// the buffer whenever a strip's byte count ran past the end of the file.
tmsize_t tiffRead(thandle_t handle, void* out, tmsize_t count)
{
    GxByteReader& reader = sourceOf(handle)->reader;
    if (count < 0) {
        return 0;
    }
    const size_t available = std::min(static_cast<size_t>(count), reader.remaining());
    if (!reader.read(out, available)) {
        return 0;
    }
    return static_cast<tmsize_t>(available);
}

tmsize_t tiffWrite(thandle_t /*handle*/, void* /*data*/, tmsize_t /*count*/)
{
    return -1;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    GxByteReader& reader = sourceOf(handle)->reader;
    uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = reader.position();
    } else if (whence == SEEK_END) {
        base = reader.size();
    } else if (whence != SEEK_SET) {
        return static_cast<toff_t>(-1);
    }
    // An offset above the size (or one that wraps around) is refused by the reader.
    const uint64_t target = base + offset;
    if (target < base || !reader.seek(target)) {
        return static_cast<toff_t>(-1);
    }
    return target;
}

int tiffClose(thandle_t /*handle*/)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return sourceOf(handle)->reader.size();
}

int tiffMap(thandle_t /*handle*/, void** /*base*/, toff_t* /*size*/)
{
    return 0;
}

void tiffUnmap(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

int tiffError(TIFF* /*tiff*/, void* userData, const char* /*module*/, const char* format, va_list args)
{
    auto* source = static_cast<TiffSource*>(userData);
    if (source->message[0] == '\0') {
        std::vsnprintf(source->message, sizeof source->message, format, args);
    }
    return 1;
}

// Warnings concern tags libtiff can do without; the image still decodes.
int tiffWarning(TIFF* /*tiff*/, void* /*userData*/, const char* /*module*/, const char* /*format*/, va_list /*args*/)
{
    return 1;
}

struct TiffHandles {
    ~TiffHandles()
    {
        if (rgbaStarted) {
            TIFFRGBAImageEnd(&rgba);
        }
        if (tiff != nullptr) {
            TIFFClose(tiff);
        }
        if (options != nullptr) {
            TIFFOpenOptionsFree(options);
        }
    }
    TIFFOpenOptions* options = nullptr;
    TIFF* tiff = nullptr;
    TIFFRGBAImage rgba{};
    bool rgbaStarted = false;
};

// libtiff packs each pixel as one 32-bit word with red in the low byte; the bitmap wants bytes.
void unpackRgbaWords(uint8_t* pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* pixel = pixels + i * kImageBytesPerPixel;
        uint32_t word = 0;
        std::memcpy(&word, pixel, sizeof word);
        pixel[0] = static_cast<uint8_t>(TIFFGetR(word));
        pixel[1] = static_cast<uint8_t>(TIFFGetG(word));
        pixel[2] = static_cast<uint8_t>(TIFFGetB(word));
        pixel[3] = static_cast<uint8_t>(TIFFGetA(word));
    }
}

bool refuse(const TiffSource& source, const char* reason)
{
    engineLog("TIFF image refused: %s", source.message[0] != '\0' ? source.message : reason);
    return false;
}

bool isReadCompression(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (std::find(std::begin(kReadCompressions), std::end(kReadCompressions), compression) !=
        std::end(kReadCompressions)) {
        return true;
    }
    engineLog("TIFF image refused: compression %u is not read", static_cast<unsigned>(compression));
    return false;
}

// A JPEG strip or tile decodes to at most kMaxTiffJpegStripBytes; other compressions are not bounded here.
bool jpegStripsAreBounded(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_JPEG) {
        return true;
    }
    const uint64_t bytes = TIFFIsTiled(tiff) != 0 ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    if (bytes <= kMaxTiffJpegStripBytes) {
        return true;
    }
    engineLog("TIFF image refused: a JPEG %s of %llu bytes, more than %llu", TIFFIsTiled(tiff) != 0 ? "tile" : "strip",
        static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(kMaxTiffJpegStripBytes));
    return false;
}

}  // namespace

bool decodeTiff(const uint8_t* bytes, size_t length, GxDecodedImage& image)
{
    TiffSource source{GxByteReader(bytes, length)};
    TiffHandles handles;
    handles.options = TIFFOpenOptionsAlloc();
    if (handles.options == nullptr) {
        return refuse(source, "the decoder cannot start");
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(handles.options, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(handles.options, tiffError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(handles.options, tiffWarning, &source);
    // "m": libtiff reads through the source instead of mapping the bytes.
    handles.tiff = TIFFClientOpenExt("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose,
        tiffSize, tiffMap, tiffUnmap, handles.options);
    if (handles.tiff == nullptr) {
        return refuse(source, "no readable directory");
    }
    if (!isReadCompression(handles.tiff) || !jpegStripsAreBounded(handles.tiff)) {
        return false;
    }
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(handles.tiff, reason) || !TIFFRGBAImageBegin(&handles.rgba, handles.tiff, 1, reason)) {
        return refuse(source, reason);
    }
    handles.rgbaStarted = true;
    const uint32_t width = handles.rgba.width;
    const uint32_t height = handles.rgba.height;
    if (!checkImageSize("TIFF", width, height)) {
        return false;
    }
    std::unique_ptr<uint8_t[]> pixels = allocatePixels("TIFF", width, height);
    if (!pixels) {
        return false;
    }
    handles.rgba.req_orientation = ORIENTATION_TOPLEFT;
    // Stop-on-error is set, so a strip that cannot be read fails the whole image.
    if (!TIFFRGBAImageGet(&handles.rgba, reinterpret_cast<uint32_t*>(pixels.get()), width, height) ||
        source.message[0] != '\0') {
        return refuse(source, "the image data cannot be read");
    }
    unpackRgbaWords(pixels.get(), static_cast<size_t>(width) * height);

    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    image.hasAlpha = handles.rgba.alpha != 0;
    image.premultiplied = image.hasAlpha;
    return true;
}

}  // namespace gx
