/*
 * Copies bytes out of a memory block it does not own, checking each request against what is left.
 * The integer readers fetch through read and assemble the value by shifts, so the host's byte
 * order does not matter.
 */
#include "engine/core/base/GxByteReader.h"

#include <cstring>

namespace gx {

GxByteReader::GxByteReader(const uint8_t* data, size_t size)
    : m_data(data)
    , m_size(data != nullptr ? size : 0)
{
}

bool GxByteReader::read(void* out, size_t count)
{
    // Comparing with the remainder avoids a position-plus-count sum that could overflow. A refused
    // read leaves the position where it was.
    if (m_failed || count > remaining()) {
        m_failed = true;
        return false;
    }
    // A null block has size 0, so this keeps memcpy from being given its null pointer.
    if (count > 0) {
        std::memcpy(out, m_data + m_position, count);
        m_position += count;
    }
    return true;
}

bool GxByteReader::readLittleEndian16(uint16_t* out)
{
    // Bytes 0x34, 0x12 give 0x1234.
    uint8_t bytes[2];
    if (!read(bytes, sizeof bytes)) {
        return false;
    }
    *out = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool GxByteReader::readLittleEndian32(uint32_t* out)
{
    uint8_t bytes[4];
    if (!read(bytes, sizeof bytes)) {
        return false;
    }
    *out = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool GxByteReader::readBigEndian16(uint16_t* out)
{
    uint8_t bytes[2];
    if (!read(bytes, sizeof bytes)) {
        return false;
    }
    *out = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    return true;
}

bool GxByteReader::readBigEndian32(uint32_t* out)
{
    uint8_t bytes[4];
    if (!read(bytes, sizeof bytes)) {
        return false;
    }
    *out = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
    return true;
}

bool GxByteReader::seek(uint64_t position)
{
    if (m_failed || position > m_size) {
        m_failed = true;
        return false;
    }
    // The cast loses nothing, because the position was compared with the size at full width.
    m_position = static_cast<size_t>(position);
    return true;
}

}  // namespace gx
