// The decoders behind GxImage. Each turns the bytes of one container format, held in memory,
// into RGBA8888 rows, top row first, and refuses damaged or oversized input with one engine log
// line. The platform decoder recognises PNG, JPEG and TIFF from their first bytes and delivers
// premultiplied colours for images with alpha; the WebP decoder delivers straight colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gx {

// Widths and heights are kept in 16-bit fields: larger images are refused, never truncated.
constexpr uint32_t kMaxImageSide = 65535;
// The largest bitmap accepted (4096 × 4096 pixels, 64 MiB of RGBA); larger images are refused
// before anything is allocated for them.
constexpr uint64_t kMaxImagePixels = 4096ULL * 4096ULL;
constexpr int kImageBytesPerPixel = 4;

struct GxDecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // width × height × 4 bytes: R, G, B, A per pixel, rows from the top.
    std::unique_ptr<uint8_t[]> pixels;
    // The source had an alpha channel (or a transparent colour).
    bool hasAlpha = false;
    // The colours are already multiplied by alpha.
    bool premultiplied = false;
};

// Size checks and the pixel buffer shared by every producer of bitmaps (decoders, raw copies,
// rendered text). `kind` names the source in the log line.
bool checkImageSize(const char* kind, int64_t width, int64_t height);
// A buffer for a size checkImageSize accepted, zeroed; null (with a log line) when memory runs out.
std::unique_ptr<uint8_t[]> allocatePixels(const char* kind, uint32_t width, uint32_t height);
// Multiplies R, G and B of each pixel by its alpha, rounding to the nearest value.
void premultiplyAlpha(uint8_t* pixels, size_t pixelCount);

// The containers the platform decoder tells apart by their first bytes.
enum class GxImageContainer { kUnknown, kPng, kJpeg, kTiff };
GxImageContainer imageContainerOf(const uint8_t* bytes, size_t length);

// The platform decoder: PNG, JPEG or TIFF, recognised from the bytes.
bool decodePlatformImage(const uint8_t* bytes, size_t length, GxDecodedImage& image);
bool decodePng(const uint8_t* bytes, size_t length, GxDecodedImage& image);
bool decodeJpeg(const uint8_t* bytes, size_t length, GxDecodedImage& image);
bool decodeTiff(const uint8_t* bytes, size_t length, GxDecodedImage& image);
bool decodeWebP(const uint8_t* bytes, size_t length, GxDecodedImage& image);

}  // namespace gx
