/*
 * Picks a decoder for a block of image bytes by its leading signature, and supplies the size
 * check, pixel buffer and premultiplication for bitmaps. decodePlatformImage tests the signatures
 * in turn and returns the matching decoder's result unchanged. checkImageSize has to accept a size
 * before allocatePixels gets it, because the allocation multiplies the sides without checking
 * them.
 */
#include "engine/platform/image/GxImageDecoders.h"

#include <cstring>
#include <new>

#include "engine/core/base/GxLog.h"

namespace gx {

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
// Classic TIFF (42) and BigTIFF (43), little- and big-endian.
constexpr uint8_t kTiffSignatures[][4] = {
    {'I', 'I', 42, 0}, {'M', 'M', 0, 42}, {'I', 'I', 43, 0}, {'M', 'M', 0, 43}};

template <size_t N>
bool startsWith(const uint8_t* bytes, size_t length, const uint8_t (&signature)[N])
{
    // The length test runs first, so memcmp never reads past a buffer shorter than the signature;
    // such a buffer just does not match.
    return length >= N && std::memcmp(bytes, signature, N) == 0;
}

bool isTiff(const uint8_t* bytes, size_t length)
{
    for (const auto& signature : kTiffSignatures) {
        if (startsWith(bytes, length, signature)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Both limits apply, so a long thin image can pass: 65535x256 is 16,776,960 pixels, below the
// limit of 16,777,216, while 65535x257 is refused.
bool checkImageSize(const char* kind, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0) {
        engineLog("%s image refused: empty size %lldx%lld", kind, static_cast<long long>(width),
            static_cast<long long>(height));
        return false;
    }
    // Each side is checked first, so the product cannot overflow.
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxImagePixels) {
        engineLog("%s image refused: size %lldx%lld is above the limit of %llu pixels", kind,
            static_cast<long long>(width), static_cast<long long>(height),
            static_cast<unsigned long long>(kMaxImagePixels));
        return false;
    }
    return true;
}

std::unique_ptr<uint8_t[]> allocatePixels(const char* kind, uint32_t width, uint32_t height)
{
    const size_t size = static_cast<size_t>(width) * height * kImageBytesPerPixel;
    // With nothrow a failed allocation gives null instead of an exception, which the test below
    // relies on; the trailing () zeroes the buffer.
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size]());
    if (!pixels) {
        engineLog("%s image refused: no memory for %ux%u pixels", kind, width, height);
    }
    return pixels;
}

void premultiplyAlpha(uint8_t* pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* pixel = pixels + i * kImageBytesPerPixel;
        const unsigned alpha = pixel[3];
        // Most texels of a sprite are opaque, where nothing changes, or clear, where the colour
        // goes: both are settled without the arithmetic, which is the same for them.
        if (alpha == 255) {
            continue;
        }
        if (alpha == 0) {
            pixel[0] = pixel[1] = pixel[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Adding 127 before the division rounds to nearest: colour 150 at alpha 100 gives
            // (15000 + 127) / 255 = 59, where plain division would give 58.
            pixel[c] = static_cast<uint8_t>((pixel[c] * alpha + 127) / 255);
        }
    }
}

GxImageContainer imageContainerOf(const uint8_t* bytes, size_t length)
{
    if (startsWith(bytes, length, kPngSignature)) {
        return GxImageContainer::kPng;
    }
    if (startsWith(bytes, length, kJpegSignature)) {
        return GxImageContainer::kJpeg;
    }
    if (isTiff(bytes, length)) {
        return GxImageContainer::kTiff;
    }
    return GxImageContainer::kUnknown;
}

bool decodePlatformImage(const uint8_t* bytes, size_t length, GxDecodedImage& image)
{
    switch (imageContainerOf(bytes, length)) {
    case GxImageContainer::kPng:
        return decodePng(bytes, length, image);
    case GxImageContainer::kJpeg:
        return decodeJpeg(bytes, length, image);
    case GxImageContainer::kTiff:
        return decodeTiff(bytes, length, image);
    case GxImageContainer::kUnknown:
        break;
    }
    // Only unrecognised bytes get here; a failure inside a chosen decoder has already returned, so
    // this line is not logged on top of it.
    engineLog("image refused: the data is not PNG, JPEG or TIFF");
    return false;
}

}  // namespace gx
