// Feeds outside bytes to the image decoders: as they come to the platform decoder (format 5,
// "other") and to the WebP decoder, and, steered by the first byte, behind the signature of
// one container or as PNG chunks with valid CRCs, so the fuzzer reaches past the checks that
// random bytes never pass.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/platform/image/GxImage.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kJpegStart[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kTiffLittle[] = {'I', 'I', 42, 0};
constexpr uint8_t kTiffBig[] = {'M', 'M', 0, 42};

enum Mode : uint8_t {
    kModePng,
    kModePngChunks,
    kModeJpeg,
    kModeTiffLittle,
    kModeTiffBig,
    kModeWebPRiff,
    kModeRaw,
    kModeCount,
};

void decode(const Bytes& bytes, gx::GxImageFormat format, int width = 0, int height = 0)
{
    if (bytes.empty()) {
        return;
    }
    auto* image = new gx::GxImage();
    image->initWithMemory(bytes.data(), static_cast<int32_t>(bytes.size()), format, width, height, 8);
    image->release();
}

template <size_t N>
Bytes behind(const uint8_t (&prefix)[N], const uint8_t* data, size_t size)
{
    Bytes bytes(prefix, prefix + N);
    bytes.insert(bytes.end(), data, data + size);
    return bytes;
}

void appendBigEndian32(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Each chunk: a 2-byte length, a 4-byte type and that many data bytes; the CRC is added.
Bytes pngFromChunks(const uint8_t* data, size_t size)
{
    Bytes png(std::begin(kPngSignature), std::end(kPngSignature));
    size_t at = 0;
    while (size - at >= 6) {
        const size_t length = std::min<size_t>(static_cast<size_t>(data[at] << 8 | data[at + 1]), size - at - 6);
        const uint8_t* typeAndData = data + at + 2;
        appendBigEndian32(png, static_cast<uint32_t>(length));
        png.insert(png.end(), typeAndData, typeAndData + 4 + length);
        appendBigEndian32(png, static_cast<uint32_t>(crc32(0, typeAndData, static_cast<uInt>(4 + length))));
        at += 6 + length;
    }
    return png;
}

Bytes webpFromPayload(const uint8_t* data, size_t size)
{
    Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
    webp.insert(webp.end(), data, data + size);
    const auto riffSize = static_cast<uint32_t>(webp.size() - 8);
    for (int i = 0; i < 4; ++i) {
        webp[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    }
    return webp;
}

}  // namespace

// Every refusal writes a log line; millions of them would only flood the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    FILE* sink = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 24)) {
        return 0;
    }
    const Bytes asIs(data, data + size);
    decode(asIs, gx::kGxImageFormatOther);
    decode(asIs, gx::kGxImageFormatWebP);

    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (static_cast<Mode>(data[0] % kModeCount)) {
    case kModePng:
        decode(behind(kPngSignature, rest, restSize), gx::kGxImageFormatOther);
        break;
    case kModePngChunks:
        decode(pngFromChunks(rest, restSize), gx::kGxImageFormatPNG);
        break;
    case kModeJpeg:
        decode(behind(kJpegStart, rest, restSize), gx::kGxImageFormatJPEG);
        break;
    case kModeTiffLittle:
        decode(behind(kTiffLittle, rest, restSize), gx::kGxImageFormatTIFF);
        break;
    case kModeTiffBig:
        decode(behind(kTiffBig, rest, restSize), gx::kGxImageFormatTIFF);
        break;
    case kModeWebPRiff:
        decode(webpFromPayload(rest, restSize), gx::kGxImageFormatWebP);
        break;
    case kModeRaw:
        if (restSize >= 2) {
            decode(Bytes(rest + 2, rest + restSize), gx::kGxImageFormatRawData, rest[0], rest[1]);
        }
        break;
    default:
        break;
    }
    return 0;
}
