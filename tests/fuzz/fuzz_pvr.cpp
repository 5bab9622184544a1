// PVR texture files and their gzip and "GXZ!" containers, read from memory. Binary seeds are not
// kept, so the first byte steers how the rest is used: as a whole file; as the pixel data behind a
// version 2 or version 3 header built from a few fuzz bytes (a known pixel format, a power-of-two
// size and the header's own lengths, so the level layout is reached); behind a "GXZ!" header with
// fuzzed fields; as such a built file (or plain bytes) compressed into a real GXZ! or gzip
// container, of which the next bytes may damage one byte; or as a gzip stream as it stands. Every PVR the loader accepts has each
// level's bytes read exactly as an upload would read them, inside a buffer of the exact size, so
// the address sanitizer sees any level that reaches past the file.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/textures/GxTexturePVR.h"
#include "engine/render/textures/gxTextureContainers.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum Mode : uint8_t {
    kModeWholeFile,
    kModeVersion2,
    kModeVersion3,
    kModeGxzHeader,
    kModeGxzPacked,
    kModeGzipPacked,
    kModeGzipStream,
    kModeCount,
};

// Codes the loader knows, so built headers pass the format lookup.
constexpr uint32_t kV2PixelTypes[] = {0x1A, 0x12, 0x10, 0x11, 0x13, 0x15, 0x1B, 0x16, 0x17, 0x18, 0x19};
constexpr uint64_t kV3PixelFormats[] = {0x0808080861726762ull, 0x0808080861626772ull, 0x0404040461626772ull,
    0x0105050561626772ull, 0x0005060500626772ull, 0x0008080800626772ull, 0x0000000800000061ull,
    0x000000080000006Cull, 0x000008080000616Cull, 0, 1, 2, 3};

// Takes bytes from the front of the fuzz input; zero once it runs out.
class Input {
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    uint32_t word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | byte();
        }
        return value;
    }
    Bytes rest() const { return Bytes(m_data + std::min(m_position, m_size), m_data + m_size); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

void appendLittleEndian32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void appendBigEndian32(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t powerOfTwoSide(Input& input)
{
    return 1u << (input.byte() % 9);
}

// The header's data length is the data's own, or a fuzzed one when the steering bit says so.
Bytes version2(Input& input)
{
    const uint32_t pixelType = kV2PixelTypes[input.byte() % std::size(kV2PixelTypes)];
    const uint32_t width = powerOfTwoSide(input);
    const uint32_t height = powerOfTwoSide(input);
    const bool fuzzedLength = (input.byte() & 1) != 0;
    const uint32_t length = input.word();
    const Bytes data = input.rest();
    const uint32_t header[13] = {52, height, width, 0, pixelType,
        fuzzedLength ? length : static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0, 0x21525650, 1};
    Bytes file;
    for (uint32_t word : header) {
        appendLittleEndian32(file, word);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes version3(Input& input)
{
    const uint64_t format = kV3PixelFormats[input.byte() % std::size(kV3PixelFormats)];
    const uint32_t width = powerOfTwoSide(input);
    const uint32_t height = powerOfTwoSide(input);
    const uint32_t levels = input.byte() % 18;
    const uint32_t metadata = input.byte() % 64;
    const Bytes data = input.rest();
    const uint32_t header[13] = {0x03525650, 0, static_cast<uint32_t>(format), static_cast<uint32_t>(format >> 32), 0,
        0, height, width, 1, 1, 1, levels, metadata};
    Bytes file;
    for (uint32_t word : header) {
        appendLittleEndian32(file, word);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes gxzHeader(Input& input)
{
    Bytes file = {'G', 'X', 'Z', '!'};
    const uint32_t typeAndVersion = input.byte() % 4;
    appendBigEndian32(file, typeAndVersion);
    appendBigEndian32(file, 0);
    appendBigEndian32(file, input.word() % (1u << 20));
    const Bytes rest = input.rest();
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// A real container of a built PVR file (or of the rest of the input as it is); the damage byte
// may then flip one byte of the container.
Bytes packed(Input& input, bool gzip)
{
    const uint8_t damageAt = input.byte();
    const uint8_t damage = input.byte();
    const uint8_t contentKind = input.byte() % 3;
    const Bytes content = contentKind == 0 ? input.rest() : contentKind == 1 ? version2(input) : version3(input);
    Bytes file;
    if (gzip) {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        file.resize(deflateBound(&stream, content.size()));
        stream.next_in = const_cast<uint8_t*>(content.data());
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = file.data();
        stream.avail_out = static_cast<uInt>(file.size());
        deflate(&stream, Z_FINISH);
        file.resize(stream.total_out);
        deflateEnd(&stream);
    } else {
        uLongf length = compressBound(content.size());
        Bytes stream(length);
        compress2(stream.data(), &length, content.data(), content.size(), Z_BEST_SPEED);
        file = {'G', 'X', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
        appendBigEndian32(file, static_cast<uint32_t>(content.size()));
        file.insert(file.end(), stream.begin(), stream.begin() + static_cast<long>(length));
    }
    if (damage != 0 && !file.empty()) {
        file[damageAt % file.size()] ^= damage;
    }
    return file;
}

// The container's bytes through a memory file, as a texture file would be read.
long inflateGzip(const Bytes& file, std::unique_ptr<uint8_t[]>* out)
{
    const int descriptor = memfd_create("fuzz_pvr", MFD_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    if (write(descriptor, file.data(), file.size()) != static_cast<ssize_t>(file.size()) ||
        lseek(descriptor, 0, SEEK_SET) != 0) {
        close(descriptor);
        return -1;
    }
    return gx::inflateGzipDescriptor(descriptor, out);
}

// Reads every byte an upload of each level would read.
void readLevels(const gx::GxTexturePVR& loader)
{
    const gx::GxPVRPixelFormatInfo* info = loader.getFormatInfo();
    uint32_t width = loader.getWidth();
    uint32_t height = loader.getHeight();
    volatile uint8_t sink = 0;
    for (uint32_t i = 0; i < loader.getMipmapCount(); ++i) {
        const gx::GxPVRMipmap& level = loader.getMipmap(i);
        const uint64_t uploaded =
            info->compressed ? level.length : static_cast<uint64_t>(width) * height * info->bitsPerPixel / 8;
        for (uint64_t at = 0; at < uploaded; ++at) {
            sink = static_cast<uint8_t>(sink + level.address[at]);
        }
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
}

// Both parsers over a copy of exactly the file's size.
void parse(const uint8_t* bytes, size_t size)
{
    std::unique_ptr<uint8_t[]> file(new uint8_t[size > 0 ? size : 1]);
    std::memcpy(file.get(), bytes, size);
    for (int version = 2; version <= 3; ++version) {
        auto* loader = new gx::GxTexturePVR();
        const bool parsed = version == 2 ? loader->unpackV2(file.get(), size) : loader->unpackV3(file.get(), size);
        if (parsed) {
            readLevels(*loader);
        }
        loader->release();
    }
}

void parse(const Bytes& bytes)
{
    parse(bytes.data(), bytes.size());
}

void parseInflated(long length, const std::unique_ptr<uint8_t[]>& inflated)
{
    if (length > 0) {
        parse(inflated.get(), static_cast<size_t>(length));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    Input input(data + 1, size - 1);
    std::unique_ptr<uint8_t[]> inflated;
    switch (data[0] % kModeCount) {
    case kModeWholeFile:
        parse(data + 1, size - 1);
        break;
    case kModeVersion2:
        parse(version2(input));
        break;
    case kModeVersion3:
        parse(version3(input));
        break;
    case kModeGxzHeader: {
        const Bytes file = gxzHeader(input);
        parseInflated(gx::inflateGxzData(file.data(), file.size(), &inflated), inflated);
        break;
    }
    case kModeGxzPacked: {
        const Bytes file = packed(input, false);
        parseInflated(gx::inflateGxzData(file.data(), file.size(), &inflated), inflated);
        break;
    }
    case kModeGzipPacked:
        parseInflated(inflateGzip(packed(input, true), &inflated), inflated);
        break;
    case kModeGzipStream:
        parseInflated(inflateGzip(input.rest(), &inflated), inflated);
        break;
    default:
        break;
    }
    return 0;
}
