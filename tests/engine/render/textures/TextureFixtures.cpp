/*
 * Builds the test picture, the pixels it should draw and whole container files in memory. The
 * picture and the table of PVR formats are made once and handed out by reference, while each file
 * builder returns a new buffer. PVR headers are written as little-endian words and the GXZ header
 * big-endian, with the payload appended after the header. The builders write the codes and sizes
 * they are given without comparing them with the data, so a test can also make a file that
 * contradicts itself. A failing zlib call or a compressed format ends in an exception.
 */
#include "tests/engine/render/textures/TextureFixtures.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace gx::test {

namespace {

// Shifting out the low byte first gives the same bytes on a host of either byte order: 0x21525650
// is appended as 50 56 52 21.
void appendLittleEndian32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Writes the lowest byteCount bytes of the value, highest first, and drops the bits above them:
// 0x0102 with a count of 2 gives 01 02. The count must be 1 to 4, as a larger one would shift a
// 32-bit value by 32 or more.
void appendBigEndian(Bytes& bytes, uint32_t value, int byteCount)
{
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

}  // namespace

// Built on the first call and valid until the program ends. Its 24 bytes also serve as the texels
// of the rgba8888 row in uncompressedPVRFormats.
const Bytes& pictureRGBA()
{
    static const Bytes picture = {
        0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00,  //
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00,  //
    };
    return picture;
}

std::vector<Pixel> pictureAsDrawn(GxTexturePixelFormat format)
{
    switch (format) {
    case kGxTexturePixelFormatRGBA8888:
        return {{0xFF, 0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0x80}, {0x00, 0x00, 0xFF, 0x00},
            {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF, 0x00}};
    case kGxTexturePixelFormatRGBA4444:
        // Alpha 0x80 keeps its top four bits, 8, and expands by repeating them to 0x88.
        return {{0xFF, 0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0x88}, {0x00, 0x00, 0xFF, 0x00},
            {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF, 0x00}};
    case kGxTexturePixelFormatRGB5A1:
        // The single alpha bit is the top bit of 0x80, so half-transparent green is drawn opaque.
        return {{0xFF, 0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0x00, 0xFF, 0x00},
            {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF, 0x00}};
    case kGxTexturePixelFormatRGB565:
    case kGxTexturePixelFormatRGB888:
        // No alpha is stored here, so even the transparent blue and cyan are drawn opaque.
        return {{0xFF, 0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0x00, 0xFF, 0xFF},
            {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF, 0xFF}};
    case kGxTexturePixelFormatA8:
        // An alpha texture has no colour, so red, green and blue read as zero.
        return {{0x00, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x00},
            {0x00, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0x00}};
    // Luminance by the weights (77, 150, 29) / 256.
    case kGxTexturePixelFormatI8:
        // Fractions are dropped: red gives 77 * 255 / 256 = 76.7, hence 0x4C, and yellow (77 +
        // 150) * 255 / 256 = 226.1, hence 0xE2.
        return {{0x4C, 0x4C, 0x4C, 0xFF}, {0x95, 0x95, 0x95, 0xFF}, {0x1C, 0x1C, 0x1C, 0xFF},
            {0xFF, 0xFF, 0xFF, 0xFF}, {0xE2, 0xE2, 0xE2, 0xFF}, {0xB2, 0xB2, 0xB2, 0xFF}};
    case kGxTexturePixelFormatAI88:
        return {{0x4C, 0x4C, 0x4C, 0xFF}, {0x95, 0x95, 0x95, 0x80}, {0x1C, 0x1C, 0x1C, 0x00},
            {0xFF, 0xFF, 0xFF, 0xFF}, {0xE2, 0xE2, 0xE2, 0xFF}, {0xB2, 0xB2, 0xB2, 0x00}};
    default:
        throw std::invalid_argument("the picture is never compressed");
    }
}

// Every row holds the same six pixels. In rgba4444 the second one packs to the word 0x0F08 and is
// stored as 08 0F. The bgra8888 row loads as RGBA8888, so its red and blue must change places on
// the way.
const std::vector<PVRFormatCase>& uncompressedPVRFormats()
{
    // 16-bit texels are little-endian words.
    static const std::vector<PVRFormatCase> formats = {
        {"bgra8888", 0x1A, 0x0808080861726762ull,
            {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0xFF, 0x00, 0x00, 0x00,  //
             0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00},
            kGxTexturePixelFormatRGBA8888},
        {"rgba8888", 0x12, kPVRv3RGBA8888, pictureRGBA(), kGxTexturePixelFormatRGBA8888},
        {"rgba4444", 0x10, 0x0404040461626772ull,
            {0x0F, 0xF0, 0x08, 0x0F, 0xF0, 0x00, 0xFF, 0xFF, 0x0F, 0xFF, 0xF0, 0x0F},
            kGxTexturePixelFormatRGBA4444},
        {"rgba5551", 0x11, 0x0105050561626772ull,
            {0x01, 0xF8, 0xC1, 0x07, 0x3E, 0x00, 0xFF, 0xFF, 0xC1, 0xFF, 0xFE, 0x07},
            kGxTexturePixelFormatRGB5A1},
        {"rgb565", 0x13, 0x0005060500626772ull,
            {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0xE0, 0xFF, 0xFF, 0x07},
            kGxTexturePixelFormatRGB565},
        {"rgb888", 0x15, 0x0008080800626772ull,
            {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF,
             0xFF},
            kGxTexturePixelFormatRGB888},
        {"a8", 0x1B, 0x0000000800000061ull, {0xFF, 0x80, 0x00, 0xFF, 0xFF, 0x00}, kGxTexturePixelFormatA8},
        {"l8", 0x16, 0x000000080000006Cull, {0x4C, 0x95, 0x1C, 0xFF, 0xE2, 0xB2}, kGxTexturePixelFormatI8},
        {"la88", 0x17, 0x000008080000616Cull,
            {0x4C, 0xFF, 0x95, 0x80, 0x1C, 0x00, 0xFF, 0xFF, 0xE2, 0xFF, 0xB2, 0x00}, kGxTexturePixelFormatAI88},
    };
    return formats;
}

Bytes pvrV2(uint32_t pixelType, uint32_t width, uint32_t height, const Bytes& data)
{
    constexpr uint32_t kTag = 0x21525650;
    // Height stands before width. The first word is the header's own length, 13 words of 4 bytes.
    const uint32_t header[13] = {52, height, width, 0, pixelType, static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0,
        kTag, 1};
    Bytes file;
    for (uint32_t word : header) {
        appendLittleEndian32(file, word);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes pvrV3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmapCount, const Bytes& metadata,
    const Bytes& data)
{
    constexpr uint32_t kVersion = 0x03525650;
    // The 64-bit format is split with its low half first, so its eight bytes in the file form one
    // little-endian number. The data start at 52 plus the metadata size.
    const uint32_t header[13] = {kVersion, 0, static_cast<uint32_t>(pixelFormat),
        static_cast<uint32_t>(pixelFormat >> 32), 0, 0, height, width, 1, 1, 1, mipmapCount,
        static_cast<uint32_t>(metadata.size())};
    Bytes file;
    for (uint32_t word : header) {
        appendLittleEndian32(file, word);
    }
    file.insert(file.end(), metadata.begin(), metadata.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Overwrites four bytes in place and never grows the buffer; at() throws when the range runs past
// the end.
void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
    }
}

Bytes gzipped(const Bytes& bytes)
{
    // Zeroed allocator fields make zlib use its own allocation functions.
    z_stream stream{};
    // 15 window bits plus 16: a gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // The bound is asked for after deflateInit2, so it covers the gzip wrapper and one Z_FINISH
    // call can write the whole stream.
    Bytes out(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytes::value_type*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked after deflateEnd, so the stream's memory is freed even when this throws.
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

// The header takes 16 bytes: signature 4, compression 2, version 2, zeros 4 and uncompressed
// length 4. A zlib stream follows. The signature must have at least four characters.
Bytes inGxz(const Bytes& bytes, const char* signature, uint16_t compression, uint16_t version)
{
    // Goes into compress2 as the room available and comes back as the number of bytes written; the
    // rest of the buffer is not copied to the file.
    uLongf length = compressBound(bytes.size());
    Bytes packed(length);
    if (compress2(packed.data(), &length, bytes.data(), bytes.size(), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("compress2");
    }
    Bytes file(signature, signature + 4);
    appendBigEndian(file, compression, 2);
    appendBigEndian(file, version, 2);
    appendBigEndian(file, 0, 4);
    appendBigEndian(file, static_cast<uint32_t>(bytes.size()), 4);
    file.insert(file.end(), packed.begin(), packed.begin() + static_cast<long>(length));
    return file;
}

}  // namespace gx::test
