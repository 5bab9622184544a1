/*
 * Reads a PVR file, plain or compressed in a container, and uploads its mipmap levels as one GL
 * texture. initWithFile loads the bytes, tells version 2 from version 3 by the tag, and has the
 * matching unpack method turn the header into m_formatInfo, a size and a table of levels;
 * createGLTexture then walks that table. The levels point into the file's bytes, so the upload has
 * to finish while initWithFile still holds them.
 */
#include "engine/render/textures/GxTexturePVR.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/base/GxByteReader.h"
#include "engine/core/director/GxConfiguration.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxTextEncoding.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/textures/gxTextureContainers.h"
#include "engine/render/textures/gxTextureUpload.h"

namespace gx {

namespace {

constexpr GLenum kGLBGRA = 0x80E1;
constexpr GLenum kGLCompressedRGBPVRTC4 = 0x8C00;
constexpr GLenum kGLCompressedRGBPVRTC2 = 0x8C01;
constexpr GLenum kGLCompressedRGBAPVRTC4 = 0x8C02;
constexpr GLenum kGLCompressedRGBAPVRTC2 = 0x8C03;
// Format and type of the compressed records, which GL does not take.
constexpr GLenum kUnused = 0xFFFFFFFF;

// These values index kFormats, so both lists have to keep the same order.
enum FormatRecord : size_t {
    kRecordBGRA8888,
    kRecordRGBA8888,
    kRecordRGBA4444,
    kRecordRGBA5551,
    kRecordRGB565,
    kRecordRGB888,
    kRecordA8,
    kRecordL8,
    kRecordLA88,
    kRecordPVRTC2RGB,
    kRecordPVRTC2RGBA,
    kRecordPVRTC4RGB,
    kRecordPVRTC4RGBA,
    kRecordCount,
};

// Addresses in this table serve as identities: m_formatInfo keeps one, and adoptFormat recognises
// BGRA8888 by its address.
constexpr std::array<GxPVRPixelFormatInfo, kRecordCount> kFormats = {{
    {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true, kGxTexturePixelFormatRGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kGxTexturePixelFormatRGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kGxTexturePixelFormatRGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kGxTexturePixelFormatRGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kGxTexturePixelFormatRGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kGxTexturePixelFormatRGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kGxTexturePixelFormatA8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kGxTexturePixelFormatI8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kGxTexturePixelFormatAI88},
    {kGLCompressedRGBPVRTC2, kUnused, kUnused, 2, true, false, kGxTexturePixelFormatPVRTC2},
    {kGLCompressedRGBAPVRTC2, kUnused, kUnused, 2, true, true, kGxTexturePixelFormatPVRTC2},
    {kGLCompressedRGBPVRTC4, kUnused, kUnused, 4, true, false, kGxTexturePixelFormatPVRTC4},
    {kGLCompressedRGBAPVRTC4, kUnused, kUnused, 4, true, true, kGxTexturePixelFormatPVRTC4},
}};

// A file's code of a pixel format and the record it stands for.
struct FormatCode {
    uint64_t code;
    FormatRecord record;
};

constexpr uint32_t kPVRv2Tag = 0x21525650;  // "PVR!"
constexpr size_t kPVRv2TagOffset = 44;
constexpr uint32_t kPVRv2PixelTypeMask = 0xFF;

// Both PVRTC codes lead to the records with alpha; the PVRTC records without it are reached from
// version 3 alone.
constexpr std::array<FormatCode, 11> kV2PixelTypes = {{
    {0x1A, kRecordBGRA8888},
    {0x12, kRecordRGBA8888},
    {0x10, kRecordRGBA4444},
    {0x11, kRecordRGBA5551},
    {0x13, kRecordRGB565},
    {0x15, kRecordRGB888},
    {0x1B, kRecordA8},
    {0x16, kRecordL8},
    {0x17, kRecordLA88},
    {0x18, kRecordPVRTC2RGBA},
    {0x19, kRecordPVRTC4RGBA},
}};

constexpr uint32_t kPVRv3Version = 0x03525650;  // "PVR" 3

// The channel letters in file order (low word) and their bits in the same order (high word).
constexpr uint64_t v3Format(uint32_t channels, uint32_t bits)
{
    // Widened before the shift, because a 32-bit value cannot be shifted by 32. RGBA4444 becomes
    // 0x0404040461626772.
    return static_cast<uint64_t>(bits) << 32 | channels;
}
constexpr uint32_t kChannelsBGRA = 0x61726762;
constexpr uint32_t kChannelsRGBA = 0x61626772;
constexpr uint32_t kChannelsRGB = 0x00626772;
constexpr uint32_t kChannelsA = 0x61;
constexpr uint32_t kChannelsL = 0x6C;
constexpr uint32_t kChannelsLA = 0x616C;

// Letters and bit counts both read from the lowest byte up: 0x00050605 is 5 bits for r, 6 for g
// and 5 for b. Codes 0 to 3 have an empty high word and stand for the compressed formats.
constexpr std::array<FormatCode, 13> kV3PixelFormats = {{
    {v3Format(kChannelsBGRA, 0x08080808), kRecordBGRA8888},
    {v3Format(kChannelsRGBA, 0x08080808), kRecordRGBA8888},
    {v3Format(kChannelsRGBA, 0x04040404), kRecordRGBA4444},
    {v3Format(kChannelsRGBA, 0x01050505), kRecordRGBA5551},
    {v3Format(kChannelsRGB, 0x00050605), kRecordRGB565},
    {v3Format(kChannelsRGB, 0x00080808), kRecordRGB888},
    {v3Format(kChannelsA, 0x08), kRecordA8},
    {v3Format(kChannelsL, 0x08), kRecordL8},
    {v3Format(kChannelsLA, 0x0808), kRecordLA88},
    {0, kRecordPVRTC2RGB},
    {1, kRecordPVRTC2RGBA},
    {2, kRecordPVRTC4RGB},
    {3, kRecordPVRTC4RGBA},
}};

// Header words of both versions, by index (offset / 4).
constexpr size_t kHeaderWords = kPVRHeaderLength / 4;
// The versions put different fields at the same index: word 11 is the tag in version 2 and the
// mipmap count in version 3. A header has to be read with the constants of its own version.
constexpr size_t kV2Height = 1;
constexpr size_t kV2Width = 2;
constexpr size_t kV2Flags = 4;
constexpr size_t kV2DataLength = 5;
constexpr size_t kV2Tag = 11;
constexpr size_t kV3Version = 0;
constexpr size_t kV3FormatLow = 2;
constexpr size_t kV3FormatHigh = 3;
constexpr size_t kV3Height = 6;
constexpr size_t kV3Width = 7;
constexpr size_t kV3MipmapCount = 11;
constexpr size_t kV3MetadataSize = 12;

// PVRTC stores 4 x 4 (4 bits per pixel) or 8 x 4 (2 bits per pixel) pixels per 8-byte block,
// and a level takes at least 2 x 2 blocks.
constexpr uint64_t kPVRTCBlockBytes = 8;
constexpr uint64_t kPVRTCMinBlocks = 2;

using HeaderWords = std::array<uint32_t, kHeaderWords>;

// Reads the words as little-endian whatever the CPU's own order. Success also proves that the file
// holds a whole header, which the subtraction in unpackV2 relies on.
bool readHeader(const uint8_t* bytes, size_t length, HeaderWords* words)
{
    GxByteReader reader(bytes, length);
    for (uint32_t& word : *words) {
        if (!reader.readLittleEndian32(&word)) {
            return false;
        }
    }
    return true;
}

const GxPVRPixelFormatInfo* findFormat(const FormatCode* codes, size_t count, uint64_t code)
{
    const FormatCode* end = codes + count;
    const FormatCode* found = std::find_if(codes, end, [code](const FormatCode& c) { return c.code == code; });
    return found != end ? &kFormats[found->record] : nullptr;
}

// The bytes a level of this size takes in the file.
uint64_t levelLength(const GxPVRPixelFormatInfo& info, uint32_t width, uint32_t height)
{
    if (!info.compressed) {
        // Multiplied in 64 bits so that large sizes cannot wrap. A 5 x 3 level of RGB888 takes 5 *
        // 3 * 24 / 8 = 45 bytes.
        return static_cast<uint64_t>(width) * height * info.bitsPerPixel / 8;
    }
    const uint32_t blockWidth = info.pixelFormat == kGxTexturePixelFormatPVRTC2 ? 8 : 4;
    // At 4 bits per pixel, 256 x 256 gives 64 * 64 blocks or 32768 bytes, while a 4 x 4 level is
    // raised from 1 * 1 to 2 * 2 blocks and takes 32 bytes.
    const uint64_t widthBlocks = std::max<uint64_t>(width / blockWidth, kPVRTCMinBlocks);
    const uint64_t heightBlocks = std::max<uint64_t>(height / 4, kPVRTCMinBlocks);
    return widthBlocks * heightBlocks * kPVRTCBlockBytes;
}

// A file too short to hold the tag is not an error here: it counts as not version 2, and unpackV3
// then refuses it with a log line.
bool hasV2Tag(const uint8_t* bytes, size_t length)
{
    GxByteReader reader(bytes, length);
    uint32_t tag = 0;
    return reader.seek(kPVRv2TagOffset) && reader.readLittleEndian32(&tag) && tag == kPVRv2Tag;
}

// The whole file, decompressed by its container when the name says it has one.
long readTextureFile(const char* path, std::unique_ptr<uint8_t[]>* out)
{
    if (containsIgnoringCase(path, ".gxz")) {
        return inflateGxzFile(path, out);
    }
    if (containsIgnoringCase(path, ".gz")) {
        return inflateGzipFile(path, out);
    }
    unsigned long length = 0;
    out->reset(GxFileUtils::getInstance()->readWholeFile(path, "rb", &length));
    if (*out == nullptr) {
        engineLog("GxTexturePVR: cannot read %s", path);
        return -1;
    }
    return static_cast<long>(length);
}

}  // namespace

// ---- creation ----

GxTexturePVR::~GxTexturePVR()
{
    // With m_retainName set the GL name outlives this object; reset and createGLTexture likewise
    // forget such a name without deleting it.
    if (m_name != 0 && !m_retainName) {
        glCacheDeleteTexture(m_name);
    }
}

void GxTexturePVR::reset()
{
    m_mipmaps.fill(GxPVRMipmap());
    m_mipmapCount = 0;
    m_width = 0;
    m_height = 0;
    if (m_name != 0 && !m_retainName) {
        glCacheDeleteTexture(m_name);
    }
    m_name = 0;
    m_pixelFormat = kGxTexturePixelFormatRGBA8888;
    m_formatInfo = nullptr;
}

// On false the object has already dropped one reference to itself, so a creator holding just the
// one from new must not release or use it again.
bool GxTexturePVR::initWithFile(const char* path)
{
    if (path == nullptr) {
        engineLog("GxTexturePVR: no file name");
        release();
        return false;
    }
    std::unique_ptr<uint8_t[]> data;
    // Reading failures have been logged by the reader.
    const long length = readTextureFile(path, &data);
    if (length <= 0) {
        if (length == 0) {
            engineLog("GxTexturePVR: %s holds no data", path);
        }
        release();
        return false;
    }
    reset();
    const auto* bytes = data.get();
    const auto size = static_cast<size_t>(length);
    const bool parsed = hasV2Tag(bytes, size) ? unpackV2(bytes, size) : unpackV3(bytes, size);
    const bool created = parsed && createGLTexture();
    // The level addresses die with the file's bytes.
    for (GxPVRMipmap& mipmap : m_mipmaps) {
        mipmap.address = nullptr;
    }
    if (!created) {
        release();
        return false;
    }
    return true;
}

// ---- parsing ----

bool GxTexturePVR::unpackV2(const uint8_t* bytes, size_t length)
{
    reset();
    HeaderWords header{};
    if (!readHeader(bytes, length, &header) || header[kV2Tag] != kPVRv2Tag) {
        engineLog("GxTexturePVR: no version 2 header with the PVR! tag in %zu bytes", length);
        return false;
    }
    // The upper bits of the flags word are dropped: 0x00000119 gives type 0x19.
    const uint32_t pixelType = header[kV2Flags] & kPVRv2PixelTypeMask;
    const GxPVRPixelFormatInfo* info = findFormat(kV2PixelTypes.data(), kV2PixelTypes.size(), pixelType);
    if (info == nullptr) {
        engineLog("GxTexturePVR: version 2 pixel type 0x%02X unknown", pixelType);
        return false;
    }
    // Both calls store what they accept, and layOutLevels below works from the stored format and
    // size.
    if (!adoptFormat(info) || !checkDimensions(header[kV2Width], header[kV2Height])) {
        return false;
    }
    const uint32_t dataLength = header[kV2DataLength];
    if (dataLength == 0) {
        engineLog("GxTexturePVR: the file has no pixel data");
        return false;
    }
    // Keeps the end passed to layOutLevels inside the file. The subtraction cannot wrap, since
    // readHeader succeeded.
    if (dataLength > length - kPVRHeaderLength) {
        engineLog("GxTexturePVR: %u bytes of pixel data announced, %zu present", dataLength,
            length - kPVRHeaderLength);
        return false;
    }
    // A level count of 0 makes layOutLevels work out the number of levels from the data length; no
    // count from the header is used.
    return layOutLevels(bytes, kPVRHeaderLength, kPVRHeaderLength + static_cast<uint64_t>(dataLength), 0);
}

bool GxTexturePVR::unpackV3(const uint8_t* bytes, size_t length)
{
    reset();
    HeaderWords header{};
    if (!readHeader(bytes, length, &header) || header[kV3Version] != kPVRv3Version) {
        engineLog("GxTexturePVR: not a PVR file (no version 2 or 3 header in %zu bytes)", length);
        return false;
    }
    const uint64_t code = static_cast<uint64_t>(header[kV3FormatHigh]) << 32 | header[kV3FormatLow];
    const GxPVRPixelFormatInfo* info = findFormat(kV3PixelFormats.data(), kV3PixelFormats.size(), code);
    if (info == nullptr) {
        engineLog("GxTexturePVR: version 3 pixel format 0x%016llX unknown", static_cast<unsigned long long>(code));
        return false;
    }
    if (!adoptFormat(info) || !checkDimensions(header[kV3Width], header[kV3Height])) {
        return false;
    }
    const uint32_t levelCount = header[kV3MipmapCount];
    if (levelCount == 0 || levelCount > kPVRMaxMipmaps) {
        engineLog("GxTexturePVR: %u mipmap levels (1 to %u are read)", levelCount, kPVRMaxMipmaps);
        return false;
    }
    // Added in 64 bits so that a huge metadata size cannot wrap back into the file. An offset
    // equal to the length passes here, and layOutLevels then refuses the first level because 0
    // bytes remain.
    const uint64_t dataOffset = kPVRHeaderLength + static_cast<uint64_t>(header[kV3MetadataSize]);
    if (dataOffset > length) {
        engineLog("GxTexturePVR: %u bytes of metadata run past the end of the file", header[kV3MetadataSize]);
        return false;
    }
    return layOutLevels(bytes, dataOffset, length, levelCount);
}

bool GxTexturePVR::adoptFormat(const GxPVRPixelFormatInfo* info)
{
    const GxConfiguration* configuration = GxConfiguration::getInstance();
    if (info == &kFormats[kRecordBGRA8888] && !configuration->supportsBGRA8888()) {
        engineLog("GxTexturePVR: this GL cannot take BGRA8888 pixels");
        return false;
    }
    if (info->compressed && !configuration->supportsPVRTC()) {
        engineLog("GxTexturePVR: this GL cannot take PVRTC-compressed textures");
        return false;
    }
    // Stored after both capability tests, so a refused format leaves the values from reset in
    // place.
    m_formatInfo = info;
    m_pixelFormat = info->pixelFormat;
    return true;
}

bool GxTexturePVR::checkDimensions(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || width > kPVRMaxDimension || height > kPVRMaxDimension) {
        engineLog("GxTexturePVR: a size of %ux%u refused (1 to %u each way)", width, height, kPVRMaxDimension);
        return false;
    }
    // A size is a power of two when rounding it up changes nothing: 64 stays 64, while 100 becomes
    // 128 and is refused on such a GL.
    if (!GxConfiguration::getInstance()->supportsNPOT() &&
        (width != nextPowerOfTwo(width) || height != nextPowerOfTwo(height))) {
        engineLog("GxTexturePVR: this GL needs power-of-two sizes, not %ux%u", width, height);
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

// Cuts the bytes from offset to end into levels, halving each side from one level to the next but
// not below 1 pixel. With a levelCount of 0, 84 bytes for a 4 x 4 RGBA8888 picture split into 64 +
// 16 + 4, so three levels. With a nonzero levelCount the loop stops at that count and any bytes
// after it are ignored.
bool GxTexturePVR::layOutLevels(const uint8_t* bytes, uint64_t offset, uint64_t end, uint32_t levelCount)
{
    uint32_t width = m_width;
    uint32_t height = m_height;
    uint32_t count = 0;
    while (levelCount != 0 ? count < levelCount : offset < end) {
        // Tested before the table is written, because a levelCount of 0 sets no limit of its own.
        if (count == kPVRMaxMipmaps) {
            engineLog("GxTexturePVR: more than %u mipmap levels", kPVRMaxMipmaps);
            return false;
        }
        const uint64_t needed = levelLength(*m_formatInfo, width, height);
        // The last PVRTC level may be cut short; GL checks the length it is given.
        const uint64_t length = std::min(needed, end - offset);
        // With 20 bytes left, a compressed level that needs 32 is kept at 20, while an
        // uncompressed one is refused. Zero bytes are refused for both, which catches a header
        // announcing more levels than the data holds.
        if (length == 0 || (!m_formatInfo->compressed && length < needed)) {
            engineLog("GxTexturePVR: level %u (%ux%u) needs %llu bytes, %llu remain", count, width, height,
                static_cast<unsigned long long>(needed), static_cast<unsigned long long>(end - offset));
            return false;
        }
        m_mipmaps[count] = GxPVRMipmap{bytes + offset, static_cast<uint32_t>(length)};
        ++count;
        offset += length;
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
    m_mipmapCount = count;
    return true;
}

// ---- the GL texture ----

bool GxTexturePVR::createGLTexture()
{
    if (m_mipmapCount == 0 || m_formatInfo == nullptr) {
        engineLog("GxTexturePVR: no levels to upload");
        return false;
    }
    if (m_formatInfo->compressed && !GxConfiguration::getInstance()->supportsPVRTC()) {
        engineLog("GxTexturePVR: this GL cannot take PVRTC-compressed textures");
        return false;
    }
    if (m_name != 0 && !m_retainName) {
        glCacheDeleteTexture(m_name);
    }
    m_name = 0;
    // Rows in the file have no padding. The default alignment of 4 would make GL expect 12 bytes
    // for a row of three RGB888 pixels, which has 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An error left over from earlier GL calls would otherwise be blamed on the first level
    // uploaded here.
    clearPendingGLErrors();
    // A mipmap filter on a texture with a single level would in general leave it incomplete, so
    // the filter follows the level count.
    m_name = createBoundTexture(m_mipmapCount > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    if (m_name == 0) {
        engineLog("GxTexturePVR: GL gave no texture name");
        return false;
    }
    const GxPVRPixelFormatInfo& info = *m_formatInfo;
    auto width = static_cast<GLsizei>(m_width);
    auto height = static_cast<GLsizei>(m_height);
    for (uint32_t i = 0; i < m_mipmapCount; ++i) {
        const auto level = static_cast<GLint>(i);
        const GxPVRMipmap& mipmap = m_mipmaps[i];
        if (info.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, width, height, 0,
                static_cast<GLsizei>(mipmap.length), mipmap.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                info.type, mipmap.address);
        }
        // m_name is kept when a level is refused; the destructor deletes it unless m_retainName is
        // set.
        if (!uploadAccepted("GxTexturePVR", level)) {
            return false;
        }
        // Halved the same way as in layOutLevels, so that each size matches its stored length: 8 x
        // 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return true;
}

}  // namespace gx
