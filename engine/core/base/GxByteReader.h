// GxByteReader: a read-only view of bytes with a position and a sticky error, through which the
// binary readers of outside data (the image decoders' memory sources among them) take their
// bytes. Every read and seek is checked against the bytes that remain; the first one that does
// not fit marks the reader failed, and every later one fails too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

class GxByteReader {
public:
    GxByteReader(const uint8_t* data, size_t size);

    // Copies `count` bytes to `out` and advances; false (and failed) when fewer remain.
    bool read(void* out, size_t count);
    // Unsigned integers in the file's byte order; each fails like read when the bytes run out,
    // leaving the output untouched.
    bool readLittleEndian16(uint16_t* out);
    bool readLittleEndian32(uint32_t* out);
    bool readBigEndian16(uint16_t* out);
    bool readBigEndian32(uint32_t* out);
    // Moves to an absolute position; the end itself is a valid position, beyond it is not.
    bool seek(uint64_t position);

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t position() const { return m_position; }
    size_t remaining() const { return m_size - m_position; }
    bool failed() const { return m_failed; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_failed = false;
};

}  // namespace gx
