#include "engine/core/base/GxLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gx {

namespace {

constexpr size_t kLineCapacity = static_cast<size_t>(kEngineLogMaxLength);
constexpr unsigned char kDelete = 0x7F;

// The line being escaped, in a buffer of the caller's: pieces are added whole or not at all, so
// a cut line never ends inside an escape or a character.
class LineWriter {
public:
    LineWriter(char* buffer, size_t capacity)
        : m_buffer(buffer)
        , m_capacity(capacity)
    {
        m_buffer[0] = '\0';
    }

    // False, and nothing added, when the piece does not fit.
    bool append(const char* piece, size_t length)
    {
        if (length > m_capacity - m_used) {
            return false;
        }
        std::memcpy(m_buffer + m_used, piece, length);
        m_used += length;
        m_buffer[m_used] = '\0';
        return true;
    }
    bool appendEscape(const char* format, unsigned value)
    {
        char escape[8];
        const int length = std::snprintf(escape, sizeof(escape), format, value);
        return length > 0 && append(escape, static_cast<size_t>(length));
    }

private:
    char* m_buffer;
    size_t m_capacity;
    size_t m_used = 0;
};

// Characters that reorder or hide the text around them wherever it is shown.
bool isBidirectionalControl(uint32_t character)
{
    return character == 0x061C || character == 0x200E || character == 0x200F ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

bool isC1Control(uint32_t character)
{
    return character >= 0x80 && character <= 0x9F;
}

// The length of the well-formed UTF-8 character at the start of the text (no overlong form, no
// surrogate, nothing above U+10FFFF), its code point in `character`; 0 when the bytes there are
// not one. The text ends at its zero byte, which is never part of a character.
size_t decodeUtf8(const unsigned char* text, uint32_t* character)
{
    const unsigned char lead = text[0];
    size_t length = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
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
        if ((text[i] & 0xC0u) != 0x80u) {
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

// Adds the character (or the stray byte) at the start of the text to the line, escaped when it is
// a control or no character; the bytes it took from the text, 0 when it no longer fits.
size_t appendNext(const char* text, LineWriter& line)
{
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
        const bool control = byte < 0x20 || byte == kDelete;
        return (control ? line.appendEscape("\\x%02X", byte) : line.append(text, 1)) ? 1 : 0;
    }
    uint32_t character = 0;
    const size_t length = decodeUtf8(reinterpret_cast<const unsigned char*>(text), &character);
    if (length == 0) {
        return line.appendEscape("\\x%02X", byte) ? 1 : 0;
    }
    if (isC1Control(character) || isBidirectionalControl(character)) {
        return line.appendEscape("\\u%04X", character) ? length : 0;
    }
    return line.append(text, length) ? length : 0;
}

// Writes the message into the line with its controls and stray bytes escaped, up to the line's
// capacity.
void escapeMessage(const char* message, LineWriter& line)
{
    size_t at = 0;
    while (message[at] != '\0') {
        const size_t taken = appendNext(message + at, line);
        if (taken == 0) {
            return;
        }
        at += taken;
    }
}

}  // namespace

void engineLog(const char* format, ...)
{
    char message[kLineCapacity + 1] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    char line[kLineCapacity + 1];
    LineWriter writer(line, kLineCapacity);
    escapeMessage(message, writer);
    std::printf("gx: %s\n", line);
    std::fflush(stdout);
}

}  // namespace gx
