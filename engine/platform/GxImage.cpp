/*
 * Fills an image from encoded or raw bytes. initWithMemory picks the WebP decoder, the raw copy or
 * the platform decoder by format; each path builds a GxDecodedImage and hands it to adopt, which
 * sets the image's fields. Input that is refused returns false before any field changes, so an
 * image keeps what it held.
 */
#include "engine/platform/GxImage.h"

#include <cstring>

#include "engine/core/GxLog.h"
#include "engine/platform/GxImageDecoders.h"

namespace gx {

namespace {

constexpr int kBitsPerComponent = 8;

}  // namespace

GxImage::~GxImage() = default;

// The width, height and bit depth matter only for raw data; the decoders report their own size.
bool GxImage::initWithMemory(const void* bytes, int32_t length, GxImageFormat format, int width, int height,
    int bitsPerComponent)
{
    // The length is signed, so it is checked before the cast to size_t, which would turn a
    // negative one into a huge count.
    if (bytes == nullptr || length < 1) {
        engineLog("image refused: no data");
        return false;
    }
    if (format == kGxImageFormatWebP) {
        return initWithWebP(bytes, length);
    }
    if (format == kGxImageFormatRawData) {
        return initWithRawData(bytes, static_cast<size_t>(length), width, height, bitsPerComponent);
    }
    GxDecodedImage decoded;
    if (!decodePlatformImage(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length), decoded)) {
        return false;
    }
    return adopt(decoded);
}

bool GxImage::initWithWebP(const void* bytes, int32_t length)
{
    if (bytes == nullptr || length < 1) {
        engineLog("WebP image refused: no data");
        return false;
    }
    GxDecodedImage decoded;
    if (!decodeWebP(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length), decoded)) {
        return false;
    }
    return adopt(decoded);
}

bool GxImage::initWithRawData(const void* bytes, size_t length, int width, int height, int bitsPerComponent)
{
    if (bytes == nullptr) {
        engineLog("raw image refused: no data");
        return false;
    }
    if (!checkImageSize("raw", width, height)) {
        return false;
    }
    // Both sides are below 2^16, so the size cannot overflow.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * kImageBytesPerPixel;
    // A longer buffer is accepted and its tail ignored; a shorter one would make the copy read
    // past its end.
    if (length < size) {
        engineLog("raw image refused: %dx%d pixels need %zu bytes, %zu given", width, height, size, length);
        return false;
    }
    GxDecodedImage decoded;
    decoded.pixels = allocatePixels("raw", static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!decoded.pixels) {
        return false;
    }
    std::memcpy(decoded.pixels.get(), bytes, size);
    decoded.width = static_cast<uint32_t>(width);
    decoded.height = static_cast<uint32_t>(height);
    if (!adopt(decoded)) {
        return false;
    }
    // Has to follow adopt, which resets the depth to 8. The value is only recorded: the size check
    // and the copy use kImageBytesPerPixel whatever the depth.
    m_bitsPerComponent = bitsPerComponent;
    return true;
}

bool GxImage::adopt(GxDecodedImage& decoded)
{
    // Every producer checked the size against the 16-bit fields; checked again so a new
    // producer cannot slip a truncated size through.
    if (!checkImageSize("decoded", decoded.width, decoded.height) || !decoded.pixels) {
        return false;
    }
    m_width = static_cast<uint16_t>(decoded.width);
    m_height = static_cast<uint16_t>(decoded.height);
    m_bitsPerComponent = kBitsPerComponent;
    // The pixels change owner here, so the caller's decoded image must not be used for them
    // afterwards.
    m_data = std::move(decoded.pixels);
    // Set for every source, including pictures that are fully opaque.
    m_hasAlpha = true;
    m_premultipliedAlpha = decoded.premultiplied;
    return true;
}

}  // namespace gx
