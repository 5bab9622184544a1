// The decoding half of GxBReader: the primitive encodings of ".gxbi" files (bits, bit integers,
// typed floats, strings, cached strings), each checked against the bytes left, and the path
// helpers the loaders share.
#include "engine/extensions/scenefile/GxBReader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <endian.h>

#include "engine/core/base/GxLog.h"

namespace gx::extension {

namespace {

// A coded integer has at most this many leading zero bits: its value is formed in 64 bits.
constexpr int kMaxIntegerBits = 63;

// Float type bytes that stand for a value; any other type is followed by four raw bytes.
constexpr uint8_t kFloatZero = 0;
constexpr uint8_t kFloatOne = 1;
constexpr uint8_t kFloatMinusOne = 2;
constexpr uint8_t kFloatHalf = 3;
constexpr uint8_t kFloatInteger = 4;

}  // namespace

// Decoding

void GxBReader::fail(const char* format, ...)
{
    // Only the first failure is recorded and logged; after it the next... methods here return
    // zero, false or an empty text.
    if (m_failed) {
        return;
    }
    m_failed = true;
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    engineLog("GxBReader: damaged scene file: %s", reason);
}

size_t GxBReader::bytesLeft() const
{
    // A byte of which some bits are already read still counts as a whole byte left.
    if (m_bytes == nullptr || m_bytePosition < 0 || m_bytePosition >= m_size) {
        return 0;
    }
    return static_cast<size_t>(m_size - m_bytePosition);
}

bool GxBReader::countFits(uint32_t count, uint32_t minimumBytes)
{
    // The product is formed in 64 bits: 0x40000000 items of 4 bytes are 2^32 bytes, which would
    // wrap to 0 in 32 bits and pass.
    if (static_cast<uint64_t>(count) * minimumBytes > bytesLeft()) {
        fail("a count of %u is more than the %zu bytes left can hold", count, bytesLeft());
        return false;
    }
    return true;
}

// On failure count still holds a number, 0 or the refused one, so callers must go by the result.
bool GxBReader::nextCount(uint32_t minimumBytes, uint32_t* count)
{
    *count = static_cast<uint32_t>(nextInt(false));
    return !m_failed && countFits(*count, minimumBytes);
}

bool GxBReader::nextBit()
{
    if (m_failed) {
        return false;
    }
    if (bytesLeft() == 0) {
        fail("it ends inside a field");
        return false;
    }
    // Bits are taken from the lowest bit of each byte upward.
    const bool bit = ((m_bytes[m_bytePosition] >> m_bitPosition) & 1) != 0;
    if (++m_bitPosition == 8) {
        m_bitPosition = 0;
        ++m_bytePosition;
    }
    return bit;
}

// Reads n zero bits, a one bit and n more bits, highest first, then takes 1 off, so a lone one bit
// means 0. The byte 0x14 gives the bits 0 0 1 0 1: n is 2, coded is 5, and the result is 4
// unsigned or 2 signed.
int GxBReader::nextInt(bool isSigned)
{
    int zeroBits = 0;
    while (!nextBit()) {
        // nextBit also gives false on failure, so without this test the end of the data would
        // count as more zero bits.
        if (m_failed) {
            return 0;
        }
        if (++zeroBits > kMaxIntegerBits) {
            fail("an integer is longer than %d bits", kMaxIntegerBits + 1);
            return 0;
        }
    }
    uint64_t coded = 1;
    for (int i = 0; i < zeroBits; ++i) {
        coded = (coded << 1) | (nextBit() ? 1u : 0u);
    }
    if (m_failed) {
        return 0;
    }
    // Every integer ends on a byte boundary.
    if (m_bitPosition != 0) {
        m_bitPosition = 0;
        ++m_bytePosition;
    }
    if (!isSigned) {
        return static_cast<int>(static_cast<uint32_t>(coded - 1));
    }
    // Odd codes are zero or positive, even codes negative: 1, 2, 3, 4, 5 give 0, -1, 1, -2, 2.
    const int64_t value = (coded & 1) != 0 ? static_cast<int64_t>((coded - 1) / 2) : -static_cast<int64_t>(coded / 2);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Takes the byte at m_bytePosition whatever m_bitPosition is; nextInt leaves m_bitPosition at 0,
// so the two can follow each other.
uint8_t GxBReader::nextByte()
{
    if (m_failed) {
        return 0;
    }
    if (bytesLeft() == 0) {
        fail("it ends inside a field");
        return 0;
    }
    return m_bytes[m_bytePosition++];
}

bool GxBReader::nextBool()
{
    return nextByte() != 0;
}

float GxBReader::nextFloat()
{
    // A failed read gives 0, which is kFloatZero, so the result is then 0.0f.
    const uint8_t type = nextByte();
    switch (type) {
    case kFloatZero:
        return 0.0f;
    case kFloatOne:
        return 1.0f;
    case kFloatMinusOne:
        return -1.0f;
    case kFloatHalf:
        return 0.5f;
    case kFloatInteger:
        return static_cast<float>(nextInt(true));
    default:
        break;
    }
    if (bytesLeft() < 4) {
        fail("it ends inside a float");
        return 0.0f;
    }
    uint32_t bits = 0;
    // The position need not be aligned for a 4-byte load, hence the copy. The bytes 00 00 80 3F
    // become 0x3F800000, which is 1.0f.
    std::memcpy(&bits, m_bytes + m_bytePosition, sizeof bits);
    bits = le32toh(bits);
    m_bytePosition += 4;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string GxBReader::nextRawString()
{
    const uint8_t high = nextByte();
    const uint8_t low = nextByte();
    // The high byte comes first: 0x01 0x02 is a length of 258.
    const size_t length = (static_cast<size_t>(high) << 8) | low;
    if (m_failed) {
        return std::string();
    }
    if (length > bytesLeft()) {
        fail("a string of %zu bytes is longer than the %zu bytes left", length, bytesLeft());
        return std::string();
    }
    const char* start = reinterpret_cast<const char*>(m_bytes + m_bytePosition);
    m_bytePosition += static_cast<int>(length);
    // A zero byte ends the text early; every byte is consumed anyway.
    return std::string(start, strnlen(start, length));
}

std::string GxBReader::nextCachedString()
{
    const uint32_t index = static_cast<uint32_t>(nextInt(false));
    if (m_failed) {
        return std::string();
    }
    // The cache must be filled before this is called; an empty one refuses every index.
    if (index >= m_stringCache.size()) {
        fail("string %u is not among the %zu cached strings", index, m_stringCache.size());
        return std::string();
    }
    return m_stringCache[index];
}

// Paths

std::string GxBReader::fileNameOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GxBReader::pathWithoutExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool GxBReader::hasSuffix(const std::string& text, const std::string& suffix)
{
    // The size test comes first because the subtraction would wrap for a suffix longer than the
    // text.
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace gx::extension
