// GxTexturePVR: the loader of texture files in the PVR container, version 2 ("PVR!") and
// version 3, with all their mipmap levels, uncompressed or PVRTC-compressed, stored as they are,
// gzip-compressed (".gz") or inside a "GXZ!" container (".gxz"). It parses the file, checks every
// level against the bytes it was given and creates the GL texture, which the texture object
// (GxTexture2D::initWithPVRFile) then takes over.
//
// One loader serves one file. initWithFile releases the loader when it fails; after a success
// the caller reads the results, sets the retain-name flag when it keeps the GL texture and
// releases the loader. Level addresses point into the file's bytes and are valid only while they
// are loaded (during initWithFile, or as long as the caller of unpackV2/unpackV3 keeps them).
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/base/GxObject.h"
#include "engine/render/textures/gxTexturePixels.h"

namespace gx {

constexpr uint32_t kPVRMaxMipmaps = 16;
constexpr size_t kPVRHeaderLength = 52;
// Wider or taller files are refused before any level size is computed, which keeps every level
// length within 32 bits.
constexpr uint32_t kPVRMaxDimension = 16384;

// One level: where its bytes start and how many there are.
struct GxPVRMipmap {
    const uint8_t* address = nullptr;
    uint32_t length = 0;
};

// How one pixel format of the file reaches GL. Compressed records leave format and type unused.
struct GxPVRPixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bitsPerPixel;
    bool compressed;
    bool alpha;
    GxTexturePixelFormat pixelFormat;
};

class GxTexturePVR : public GxObject {
public:
    // Creation
    GxTexturePVR() = default;
    // Deletes the GL texture unless the retain-name flag is set.
    ~GxTexturePVR() override;
    // Reads the file (through inflateGxzFile for ".gxz", inflateGzipFile for ".gz", else whole),
    // parses it as version 2 or 3 and creates the GL texture. On failure the loader has released
    // itself; one log line names the reason.
    bool initWithFile(const char* path);

    // Parsing; each logs and returns false for a file it refuses.
    // Version 2: the "PVR!" tag at offset 44; levels are counted from the header's data length.
    bool unpackV2(const uint8_t* bytes, size_t length);
    // Version 3: the version word 0x03525650 at offset 0; the header gives the level count.
    bool unpackV3(const uint8_t* bytes, size_t length);
    // Uploads every level into a new GL texture. False without levels, for PVRTC data when the GL
    // lacks PVRTC, or when GL refuses a level.
    bool createGLTexture();

    // Properties
    uint32_t getMipmapCount() const { return m_mipmapCount; }
    // Level `index` below the count.
    const GxPVRMipmap& getMipmap(uint32_t index) const { return m_mipmaps[index]; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    GLuint getGLName() const { return m_name; }
    GxTexturePixelFormat getPixelFormat() const { return m_pixelFormat; }
    // Null before a successful parse.
    const GxPVRPixelFormatInfo* getFormatInfo() const { return m_formatInfo; }
    // Set by the texture that took the GL texture over, so the loader does not delete it.
    void setRetainName(bool retain) { m_retainName = retain; }

private:
    void reset();
    // Adopts the record of a pixel format found in the file, refusing formats the GL lacks.
    bool adoptFormat(const GxPVRPixelFormatInfo* info);
    bool checkDimensions(uint32_t width, uint32_t height);
    // Records the levels laid out from `offset`: exactly `levelCount` of them, or, with no count,
    // as many as `end` leaves room for. Each must hold the bytes its upload reads.
    bool layOutLevels(const uint8_t* bytes, uint64_t offset, uint64_t end, uint32_t levelCount);

    std::array<GxPVRMipmap, kPVRMaxMipmaps> m_mipmaps{};
    uint32_t m_mipmapCount = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    GLuint m_name = 0;
    bool m_retainName = false;
    GxTexturePixelFormat m_pixelFormat = kGxTexturePixelFormatRGBA8888;
    const GxPVRPixelFormatInfo* m_formatInfo = nullptr;
};

}  // namespace gx
