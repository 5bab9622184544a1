#include "engine/core/base/GxTextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>

namespace gx {

namespace {

// Bytes the character starting with a byte occupies, by the first range the byte lies below.
// Continuation bytes and 0xFE, 0xFF start no character and count as one byte, so a damaged text
// still advances.
struct LeadByteRange {
    unsigned char below;
    size_t length;
};
constexpr LeadByteRange kLeadByteRanges[] = {{0xC0, 1}, {0xE0, 2}, {0xF0, 3}, {0xF8, 4}, {0xFC, 5}, {0xFE, 6}};

size_t leadByteLength(unsigned char lead)
{
    for (const LeadByteRange& range : kLeadByteRanges) {
        if (lead < range.below) {
            return range.length;
        }
    }
    return 1;
}

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// A bounded view of UTF-8 bytes that ends at its length or at the first zero byte, whichever
// comes first; nothing past either is ever read.
class Utf8Reader {
public:
    Utf8Reader(const char* text, int length)
        : m_bytes(reinterpret_cast<const unsigned char*>(text))
        , m_remaining(text == nullptr ? 0 : (length < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(length)))
    {
    }

    bool atEnd() const { return !available(0); }

    // Decodes the next character and steps over it: by the length its lead byte announces,
    // whether or not the sequence is valid, but never past the end.
    uint16_t next()
    {
        const unsigned char lead = m_bytes[0];
        const size_t announced = leadByteLength(lead);
        size_t present = 1;
        while (present < announced && available(present)) {
            ++present;
        }
        const uint16_t unit = decode(lead, announced, present);
        m_bytes += present;
        m_remaining -= present;
        return unit;
    }

private:
    bool available(size_t offset) const { return offset < m_remaining && m_bytes[offset] != 0; }

    uint16_t decode(unsigned char lead, size_t announced, size_t present) const
    {
        if (lead < 0x80) {
            return lead;
        }
        if (announced == 1 || present < announced) {
            return kUtf16Replacement;
        }
        // The payload bits of a lead byte of an n-byte sequence are the low 7 - n bits.
        uint32_t value = lead & (0x7Fu >> announced);
        for (size_t i = 1; i < announced; ++i) {
            if (!isContinuationByte(m_bytes[i])) {
                return kUtf16Replacement;
            }
            value = value * 64 + (m_bytes[i] & 0x3F);
        }
        return static_cast<uint16_t>(value & 0xFFFF);
    }

    const unsigned char* m_bytes;
    size_t m_remaining;
};

}  // namespace

int utf16Length(const uint16_t* text)
{
    if (text == nullptr) {
        return 0;
    }
    int length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

Utf16Text utf16ToVector(const uint16_t* text)
{
    if (text == nullptr) {
        return {};
    }
    return Utf16Text(text, text + utf16Length(text));
}

int utf16FindLastNotChar(const Utf16Text& text, uint16_t unit)
{
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
        if (text[static_cast<size_t>(i)] != unit) {
            return i;
        }
    }
    return -1;
}

bool isUnicodeSpace(uint16_t unit)
{
    return (unit >= 9 && unit <= 13) || unit == 32 || unit == 133 || unit == 160 || unit == 5760
        || (unit >= 8192 && unit <= 8202) || unit == 8232 || unit == 8233 || unit == 8239 || unit == 8287
        || unit == 12288;
}

void utf16TrimTrailingSpace(Utf16Text& text)
{
    while (!text.empty() && isUnicodeSpace(text.back())) {
        text.pop_back();
    }
}

int utf8CharCount(const char* text, int length)
{
    Utf8Reader reader(text, length);
    int count = 0;
    while (!reader.atEnd()) {
        reader.next();
        ++count;
    }
    return count;
}

size_t utf8Character(const unsigned char* text, uint32_t* character)
{
    const unsigned char lead = text[0];
    if (lead >= 0x01 && lead <= 0x7F) {
        *character = lead;
        return 1;
    }
    size_t length = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    // Leads 0xC0, 0xC1 and 0xF5 up could only start overlong forms or values above U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        // A zero byte is no continuation byte, so the walk stops at the text's end.
        if (!isContinuationByte(text[i])) {
            return 0;
        }
        value = (value << 6) | (text[i] & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *character = value;
    return length;
}

std::unique_ptr<uint16_t[]> utf8ToUtf16(const char* text, int length, int* count)
{
    const int characters = utf8CharCount(text, length);
    auto units = std::make_unique<uint16_t[]>(static_cast<size_t>(characters) + 1);
    Utf8Reader reader(text, length);
    for (int i = 0; i < characters; ++i) {
        units[static_cast<size_t>(i)] = reader.next();
    }
    units[static_cast<size_t>(characters)] = 0;
    if (count != nullptr) {
        *count = characters;
    }
    return units;
}

uint32_t nextPowerOfTwo(uint32_t n)
{
    // Filling every bit below the highest set bit of n - 1 gives one less than the power;
    // 0 wraps to all ones and back to 0, and so does anything above 2^31.
    uint32_t filled = n - 1;
    filled |= filled >> 1;
    filled |= filled >> 2;
    filled |= filled >> 4;
    filled |= filled >> 8;
    filled |= filled >> 16;
    return filled + 1;
}

bool containsIgnoringCase(const std::string& text, const char* part)
{
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    std::string lowerText(text);
    std::transform(lowerText.begin(), lowerText.end(), lowerText.begin(), lower);
    std::string lowerPart(part);
    std::transform(lowerPart.begin(), lowerPart.end(), lowerPart.begin(), lower);
    return lowerText.find(lowerPart) != std::string::npos;
}

}  // namespace gx
