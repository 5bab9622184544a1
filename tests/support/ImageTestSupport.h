// Helpers of the image tests: encoders that make small known images with libpng, libjpeg,
// libtiff and libwebp, so every fixture is built by the test itself, and pixel access to a
// decoded GxImage.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/image/GxImage.h"

namespace gx::test {

using Bytes = std::vector<uint8_t>;
using Pixel = std::array<uint8_t, 4>;

// Opaque colours as a drawing reads back.
constexpr Pixel kRed = {255, 0, 0, 255};
constexpr Pixel kGreen = {0, 255, 0, 255};
constexpr Pixel kBlue = {0, 0, 255, 255};
constexpr Pixel kBlack = {0, 0, 0, 255};
constexpr Pixel kWhite = {255, 255, 255, 255};

struct ReleaseObject {
    void operator()(GxObject* object) const { object->release(); }
};
using ImageRef = std::unique_ptr<GxImage, ReleaseObject>;

inline ImageRef newImage()
{
    return ImageRef(new GxImage());
}

// R, G, B, A of the pixel at column x of row y (row 0 at the top).
Pixel pixelOf(const GxImage& image, int x, int y);

struct PngSpec {
    int width = 0;
    int height = 0;
    int colourType = 0;  // PNG_COLOR_TYPE_...
    int bitDepth = 8;
    bool interlaced = false;
    // Rows of packed samples as the file stores them (16-bit samples big-endian).
    Bytes samples;
    // Palette entries, R, G, B each.
    Bytes palette;
    // tRNS: alpha per palette entry, or one 16-bit grey / three 16-bit RGB values (big-endian).
    Bytes transparency;
};
Bytes encodePng(const PngSpec& spec);
// An opaque RGB PNG of one grey level.
Bytes solidGreyPng(int width, int height, uint8_t level);

enum class JpegScans {
    kSequential,
    // libjpeg's standard progressive script, about ten scans.
    kProgressive,
    // Grey only: every coefficient band in five successive-approximation scans, 316 in all.
    kManyScans,
};
// Interleaved 8-bit samples, 1 (grey) or 3 (RGB) per pixel, at the given quality.
Bytes encodeJpeg(int width, int height, int components, const Bytes& samples, int quality,
    JpegScans scans = JpegScans::kSequential);

enum class TiffAlpha { kNone, kAssociated, kUnassociated };
// Interleaved 8-bit RGB (3 samples) or RGBA (4 samples, alpha of the given kind), uncompressed
// or LZW-compressed, one strip per row.
Bytes encodeTiff(int width, int height, TiffAlpha alpha, const Bytes& samples, bool lzw);
// The same with any compression libtiff writes (COMPRESSION_...).
Bytes encodeTiffCompressed(int width, int height, TiffAlpha alpha, const Bytes& samples, uint16_t compression);

// Lossless WebP of RGBA pixels.
Bytes encodeWebPLossless(int width, int height, const Bytes& rgba);

// The CRC-32 PNG chunks carry, over a chunk's type and data.
uint32_t pngChunkCrc(const uint8_t* typeAndData, size_t length);
// Overwrites the big-endian 32-bit value at `offset`.
void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value);

}  // namespace gx::test
