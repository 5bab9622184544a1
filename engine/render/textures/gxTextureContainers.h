// The two containers a PVR texture file may come in: gzip (".gz") and the engine's "GXZ!"
// container (".gxz", a 16-byte big-endian header and one zlib stream). Each reader returns the
// whole decompressed file in one new buffer; the PVR loader parses it from there. Both refuse
// damaged containers with one log line and never produce more than kMaxInflatedLength bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gx {

// No texture file of this system comes close: a 4096 x 4096 RGBA8888 texture with all its
// mipmaps takes 89478480 bytes.
constexpr size_t kMaxInflatedLength = 128u * 1024u * 1024u;

// The decompressed length, with the bytes in `out`; -1 (and `out` empty) when the file cannot
// be opened, is not a regular file, is damaged or would exceed kMaxInflatedLength. A file that
// is not gzip-compressed is read as it is.
long inflateGzipFile(const char* path, std::unique_ptr<uint8_t[]>* out);
// inflateGzipFile over an open descriptor, which it closes.
long inflateGzipDescriptor(int descriptor, std::unique_ptr<uint8_t[]>* out);

// The decompressed length of the "GXZ!" container of a resource name, with the bytes in `out`;
// -1 (and `out` empty) for a missing or empty file or a damaged container. Enciphered "GxZp"
// containers go through decipherGxzBody first.
long inflateGxzFile(const char* path, std::unique_ptr<uint8_t[]>* out);
// inflateGxzFile over container bytes in memory.
long inflateGxzData(const uint8_t* bytes, size_t length, std::unique_ptr<uint8_t[]>* out);

// Deciphers, in place, the 32-bit words of an enciphered container from offset 12 to the end
// (`body` points at offset 12). Deciphering needs the key of whoever enciphered the files, and
// this engine is given none: it refuses with a log line and returns false, so every "GxZp"
// container is refused rather than read as garbage.
bool decipherGxzBody(uint8_t* body, size_t length);

}  // namespace gx
