#include "engine/core/base/GxLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/base/GxTextEncoding.h"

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
    size_t size() const { return m_used; }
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
    const size_t length = utf8Character(reinterpret_cast<const unsigned char*>(text), &character);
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

std::string escapedLogText(const char* text)
{
    std::string line(kLineCapacity + 1, '\0');
    LineWriter writer(line.data(), kLineCapacity);
    escapeMessage(text, writer);
    line.resize(writer.size());
    return line;
}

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
