/*
 * Turns gzip files and GXZ containers into one heap buffer of decompressed bytes. The gzip path
 * opens the file, passes its descriptor on and reads the stream in growing chunks, because it does
 * not know the final length beforehand. The GXZ path loads the whole file first, takes the final
 * length from the header and checks it against the compressed size before allocating. The
 * functions that take `out` empty it on entry and fill it only on success, so a failed call leaves
 * it empty.
 */
#include "engine/render/textures/gxTextureContainers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <new>

#include "engine/core/base/GxByteReader.h"
#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"

namespace gx {

namespace {

// 512 KiB. With the doubling in readGzip, the buffer grows to 1.5 MiB, then 3.5 MiB, and so on.
constexpr unsigned kGzipFirstChunk = 0x80000;

constexpr uint8_t kGxzSignature[4] = {'G', 'X', 'Z', '!'};
constexpr uint8_t kGxzEncipheredSignature[4] = {'G', 'x', 'Z', 'p'};
constexpr size_t kGxzHeaderLength = 16;
// An enciphered container is enciphered from its length field on.
constexpr size_t kGxzEncipheredOffset = 12;
constexpr uint16_t kGxzCompressionZlib = 0;
// Versions 0 to 2 are accepted, and all of them are read the same way.
constexpr uint16_t kGxzMaxVersion = 2;
// Deflate never packs more than about 1032 bytes into one, so a header that claims more is lying.
constexpr uint64_t kZlibMaxRatio = 1032;

// Returns null instead of throwing when memory runs out, so callers must test the result. The
// bytes are uninitialised.
std::unique_ptr<uint8_t[]> allocate(size_t length)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[length]);
}

// Closes the gzip file on every way out.
struct GzipCloser {
    // gzclose also closes the descriptor that was given to gzdopen.
    void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzipFile = std::unique_ptr<gzFile_s, GzipCloser>;

// The error zlib noted for the file, or null when there is none.
const char* gzipProblem(gzFile_s* file)
{
    // A file cut off in mid-stream shows up here: gzread returns the bytes it could decode, and
    // gzerror then reports Z_BUF_ERROR.
    int status = Z_OK;
    const char* message = gzerror(file, &status);
    return status == Z_OK ? nullptr : message;
}

// Reads chunk after chunk, each twice the one before, into a buffer that always has exactly one
// chunk of room, until a read comes back short.
long readGzip(gzFile_s* file, std::unique_ptr<uint8_t[]>* out)
{
    unsigned chunk = kGzipFirstChunk;
    size_t capacity = chunk;
    size_t total = 0;
    std::unique_ptr<uint8_t[]> buffer = allocate(capacity);
    // At the top of each pass, total equals capacity minus chunk, so the read below exactly fills
    // the buffer at most. A stream of exactly 524288 bytes needs a second pass, which reads 0
    // bytes and ends the loop.
    while (buffer != nullptr) {
        const int got = gzread(file, buffer.get() + total, chunk);
        // A short read ends the stream, but only a stream that really ended there is whole.
        const char* problem = got < 0 || static_cast<unsigned>(got) < chunk ? gzipProblem(file) : nullptr;
        if (got < 0 || problem != nullptr) {
            engineLog("gzip: the stream is damaged (%s)", problem != nullptr ? problem : "read error");
            return -1;
        }
        total += static_cast<size_t>(got);
        if (static_cast<unsigned>(got) < chunk) {
            *out = std::move(buffer);
            return static_cast<long>(total);
        }
        chunk *= 2;
        // Tested before allocating. It also stops the doubling long before chunk or the int result
        // of gzread could overflow.
        if (capacity + chunk > kMaxInflatedLength) {
            engineLog("gzip: more than %zu bytes decompressed; refused", kMaxInflatedLength);
            return -1;
        }
        std::unique_ptr<uint8_t[]> grown = allocate(capacity + chunk);
        if (grown != nullptr) {
            std::memcpy(grown.get(), buffer.get(), total);
        }
        // When the allocation failed, this makes buffer null and ends the loop. Capacity is still
        // raised, so the message below names the size that could not be had.
        buffer = std::move(grown);
        capacity += chunk;
    }
    engineLog("gzip: out of memory for %zu bytes", capacity);
    return -1;
}

}  // namespace

long inflateGzipFile(const char* path, std::unique_ptr<uint8_t[]>* out)
{
    out->reset();
    // O_NONBLOCK keeps open itself from waiting for a writer on a pipe, so that the fstat check
    // below gets to run.
    const int descriptor = path != nullptr ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    if (descriptor < 0) {
        engineLog("gzip: cannot open %s", path != nullptr ? path : "(no name)");
        return -1;
    }
    // A pipe or device named like a texture would block or never end.
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        engineLog("gzip: %s is not a regular file", path);
        close(descriptor);
        return -1;
    }
    // The descriptor belongs to the callee from here on, so it must not be closed here as well.
    return inflateGzipDescriptor(descriptor, out);
}

long inflateGzipDescriptor(int descriptor, std::unique_ptr<uint8_t[]>* out)
{
    out->reset();
    GzipFile file(gzdopen(descriptor, "rb"));
    if (file == nullptr) {
        engineLog("gzip: cannot read descriptor %d", descriptor);
        // A failed gzdopen leaves the descriptor open, and no GzipFile exists to close it.
        if (descriptor >= 0) {
            close(descriptor);
        }
        return -1;
    }
    return readGzip(file.get(), out);
}

long inflateGxzFile(const char* path, std::unique_ptr<uint8_t[]>* out)
{
    out->reset();
    unsigned long length = 0;
    // Takes ownership of the loaded array, which is freed on return. The inflated data lives in a
    // buffer of its own.
    const std::unique_ptr<uint8_t[]> bytes(GxFileUtils::getInstance()->readWholeFile(path, "rb", &length));
    if (bytes == nullptr || length == 0) {
        engineLog("GXZ: no data in %s", path != nullptr ? path : "(no name)");
        return -1;
    }
    return inflateGxzData(bytes.get(), length, out);
}

long inflateGxzData(const uint8_t* bytes, size_t length, std::unique_ptr<uint8_t[]>* out)
{
    out->reset();
    GxByteReader reader(bytes, length);
    uint8_t signature[4] = {};
    uint16_t compression = 0;
    uint16_t version = 0;
    uint32_t reserved = 0;
    uint32_t inflatedLength = 0;
    // The fields take 4 + 2 + 2 + 4 + 4 = 16 bytes. The reserved word is read only to move on to
    // the length. Once this succeeds, length is at least 16, which the subtraction of offset 12
    // below relies on.
    if (!reader.read(signature, sizeof signature) || !reader.readBigEndian16(&compression) ||
        !reader.readBigEndian16(&version) || !reader.readBigEndian32(&reserved) ||
        !reader.readBigEndian32(&inflatedLength)) {
        engineLog("GXZ: %zu bytes cannot hold the %zu-byte header", length, kGxzHeaderLength);
        return -1;
    }
    // The bytes whose offset 12 holds the length and offset 16 the stream: the container itself,
    // or its deciphered copy.
    const uint8_t* container = bytes;
    std::unique_ptr<uint8_t[]> deciphered;
    if (std::memcmp(signature, kGxzEncipheredSignature, sizeof signature) == 0) {
        if (compression != 0 || version != 0) {
            engineLog("GXZ: enciphered container of compression type %u, version %u not supported", compression,
                version);
            return -1;
        }
        deciphered = allocate(length);
        if (deciphered == nullptr) {
            engineLog("GXZ: out of memory for %zu bytes", length);
            return -1;
        }
        // The caller's bytes are const and deciphering works in place, so it needs a copy. The
        // copy keeps the container's layout, and the same offsets apply to both.
        std::memcpy(deciphered.get(), bytes, length);
        if (!decipherGxzBody(deciphered.get() + kGxzEncipheredOffset, length - kGxzEncipheredOffset)) {
            return -1;
        }
        container = deciphered.get();
        // The length read with the header was still enciphered, so it is read again from the
        // deciphered copy.
        GxByteReader lengthReader(container + kGxzEncipheredOffset, sizeof inflatedLength);
        lengthReader.readBigEndian32(&inflatedLength);
    } else if (std::memcmp(signature, kGxzSignature, sizeof signature) != 0) {
        engineLog("GXZ: no GXZ! signature");
        return -1;
    } else if (compression != kGxzCompressionZlib || version > kGxzMaxVersion) {
        engineLog("GXZ: compression type %u, version %u not supported", compression, version);
        return -1;
    }
    const size_t compressedLength = reader.remaining();
    // Refuses an implausible length before any memory is reserved for it. For example, 1000
    // compressed bytes may claim at most 1032000, and a container with nothing after its header
    // fails for any length.
    if (inflatedLength == 0 || inflatedLength > kMaxInflatedLength ||
        inflatedLength > compressedLength * kZlibMaxRatio) {
        engineLog("GXZ: a length of %u bytes from %zu compressed bytes refused", inflatedLength, compressedLength);
        return -1;
    }
    std::unique_ptr<uint8_t[]> inflated = allocate(inflatedLength);
    if (inflated == nullptr) {
        engineLog("GXZ: out of memory for %u bytes", inflatedLength);
        return -1;
    }
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    uLongf produced = inflatedLength;
    const int result = uncompress(inflated.get(), &produced, container + kGxzHeaderLength, compressedLength);
    // A stream longer than the header says makes uncompress fail, but a shorter one still returns
    // Z_OK. Only the comparison of lengths catches that case.
    if (result != Z_OK || produced != inflatedLength) {
        engineLog("GXZ: the zlib stream is damaged or does not hold %u bytes (zlib %d, %lu bytes)", inflatedLength,
            result, static_cast<unsigned long>(produced));
        return -1;
    }
    *out = std::move(inflated);
    return static_cast<long>(inflatedLength);
}

bool decipherGxzBody(uint8_t* body, size_t length)
{
    (void)body;
    // The body is left untouched, and inflateGxzData gives up on the false result.
    engineLog("GXZ: an enciphered container of %zu bytes cannot be deciphered: no key is configured", length);
    return false;
}

}  // namespace gx
