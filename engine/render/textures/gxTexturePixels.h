// The pixel formats textures are uploaded in, what each means to GL, and the conversion of the
// decoded RGBA8888 bitmaps of images into the chosen format. The texture object uploads through
// these tables; the PVR loader maps its own formats onto the same enumeration.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gx {

enum GxTexturePixelFormat : int32_t {
    kGxTexturePixelFormatRGBA8888 = 0,
    kGxTexturePixelFormatRGB888 = 1,
    kGxTexturePixelFormatRGB565 = 2,
    kGxTexturePixelFormatA8 = 3,
    kGxTexturePixelFormatI8 = 4,
    kGxTexturePixelFormatAI88 = 5,
    kGxTexturePixelFormatRGBA4444 = 6,
    kGxTexturePixelFormatRGB5A1 = 7,
    kGxTexturePixelFormatPVRTC4 = 8,
    kGxTexturePixelFormatPVRTC2 = 9,
};

constexpr int32_t kGxTexturePixelFormatCount = 10;

// Bits per pixel by format. RGB888 keeps 32 here; its rows hold 24 bits per pixel.
constexpr std::array<uint32_t, kGxTexturePixelFormatCount> kTexturePixelFormatBits = {
    32, 32, 16, 8, 8, 16, 16, 16, 4, 2};

// How GL takes pixels of one uncompressed format.
struct GxTextureGLFormat {
    GLenum format;
    GLenum type;
};

// True for the formats glTexImage2D takes: RGBA8888 to RGB5A1.
bool isUploadablePixelFormat(GxTexturePixelFormat format);
// The GL format and type of an uploadable format.
GxTextureGLFormat textureGLFormat(GxTexturePixelFormat format);
// The bits one pixel takes in a row of the format (24 for RGB888, the table otherwise).
uint32_t rowBitsPerPixel(GxTexturePixelFormat format);
// The largest of 8, 4, 2 and 1 that divides the bytes of one row.
GLint unpackAlignmentForRow(uint64_t bytesPerRow);

// Converts `pixelCount` pixels of R, G, B, A bytes into `target`: 16-bit formats as native
// 16-bit words, RGB888 as three bytes, A8 as the alpha byte, I8 as the luminance (Rec. 601
// weights), AI88 as luminance then alpha. RGBA8888 is copied. False, leaving `out` empty, for a
// compressed target.
bool convertFromRGBA8888(const uint8_t* rgba, size_t pixelCount, GxTexturePixelFormat target,
    std::vector<uint8_t>* out);

}  // namespace gx
