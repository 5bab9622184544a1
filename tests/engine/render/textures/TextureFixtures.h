// Fixtures of the texture tests, made by the tests themselves: the 3 x 2 picture every format
// test uploads (as RGBA8888 bytes and as the texels of each PVR pixel format), the pixels that
// picture draws in each texture format, PVR files of both versions, and the gzip and "GXZ!"
// containers around any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/textures/gxTexturePixels.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {

constexpr int kPictureWidth = 3;
constexpr int kPictureHeight = 2;

// Row 0 first: red, half-transparent green, transparent blue; white, yellow, transparent cyan.
// Only full and empty channels, so every format's expansion back to 8 bits is exact; the one
// half alpha shows each format's alpha depth.
const Bytes& pictureRGBA();
// What drawing the picture uploaded in `format` puts on the surface, row 0 first.
std::vector<Pixel> pictureAsDrawn(GxTexturePixelFormat format);

// One uncompressed PVR pixel format: its codes in both versions, the picture's texels in it and
// the texture format it loads as.
struct PVRFormatCase {
    const char* name;
    uint32_t v2PixelType;
    uint64_t v3PixelFormat;
    Bytes pictureTexels;
    GxTexturePixelFormat loadsAs;
};
const std::vector<PVRFormatCase>& uncompressedPVRFormats();

constexpr uint32_t kPVRv2RGBA8888 = 0x12;
constexpr uint32_t kPVRv2A8 = 0x1B;
constexpr uint32_t kPVRv2PVRTC4 = 0x19;
constexpr uint64_t kPVRv3RGBA8888 = 0x0808080861626772ull;
constexpr uint64_t kPVRv3PVRTC4RGBA = 3;

// A version 2 file: the 52-byte header (mipmap count 0, data length = data size) and the data.
Bytes pvrV2(uint32_t pixelType, uint32_t width, uint32_t height, const Bytes& data);
// A version 3 file: the header, the metadata block and the data.
Bytes pvrV3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmapCount, const Bytes& metadata,
    const Bytes& data);
void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value);

// The bytes as a gzip stream.
Bytes gzipped(const Bytes& bytes);
// The bytes in a "GXZ!" container (or another signature), with the real uncompressed length.
Bytes inGxz(const Bytes& bytes, const char* signature = "GXZ!", uint16_t compression = 0, uint16_t version = 2);

}  // namespace gx::test
