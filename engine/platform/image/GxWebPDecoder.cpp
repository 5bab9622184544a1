// WebP through libwebp, decoded straight into the bitmap as non-premultiplied RGBA.
#include <webp/decode.h>

#include "engine/core/base/GxLog.h"
#include "engine/platform/image/GxImageDecoders.h"

namespace gx {

namespace {

// Frees what libwebp may have attached to the output, whatever way the decode ends.
struct WebPConfig {
    WebPConfig() = default;
    ~WebPConfig() { WebPFreeDecBuffer(&config.output); }
    WebPConfig(const WebPConfig&) = delete;
    WebPConfig& operator=(const WebPConfig&) = delete;

    // Zeroed at the start, so the destructor has nothing to free if initialisation fails.
    WebPDecoderConfig config{};
};

}  // namespace

// Reads the header first, so the size is checked and the bitmap allocated before any pixel is
// decoded. The output image is written only after a successful decode; every refusal leaves it as
// it was.
bool decodeWebP(const uint8_t* bytes, size_t length, GxDecodedImage& image)
{
    WebPConfig holder;
    WebPDecoderConfig& config = holder.config;
    // Fails when the library's ABI does not match the header compiled against.
    if (!WebPInitDecoderConfig(&config)) {
        engineLog("WebP image refused: the decoder cannot start");
        return false;
    }
    const VP8StatusCode featureStatus = WebPGetFeatures(bytes, length, &config.input);
    if (featureStatus != VP8_STATUS_OK) {
        engineLog("WebP image refused: unreadable header (status %d)", static_cast<int>(featureStatus));
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (!checkImageSize("WebP", width, height)) {
        return false;
    }
    std::unique_ptr<uint8_t[]> pixels = allocatePixels("WebP", static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!pixels) {
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * kImageBytesPerPixel;
    config.output.colorspace = MODE_RGBA;
    // Makes libwebp write into our buffer and leave its release to us; without it, the holder's
    // destructor would free memory that the unique_ptr owns.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.get();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    // libwebp checks this size and the stride against the picture before it writes.
    config.output.u.RGBA.size = stride * static_cast<size_t>(height);
    const VP8StatusCode decodeStatus = WebPDecode(bytes, length, &config);
    // Truncated data also ends in a status other than OK, so a partly decoded picture is dropped
    // with its buffer.
    if (decodeStatus != VP8_STATUS_OK) {
        engineLog("WebP image refused: undecodable data (status %d)", static_cast<int>(decodeStatus));
        return false;
    }
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.pixels = std::move(pixels);
    image.hasAlpha = config.input.has_alpha != 0;
    image.premultiplied = false;
    return true;
}

}  // namespace gx
