/*
 * Wraps a std::string as a counted object. The create functions validate or load their input first
 * and return autoreleased strings, so a caller that keeps one must retain it, whereas makeCopy
 * returns a reference the caller owns. Failures are reported as null, and the number conversions
 * fall back to zero.
 */
#include "engine/core/base/GxString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/base/GxDataVisitor.h"
#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"

namespace gx {

GxString::GxString(const char* text)
    : m_text(text != nullptr ? text : "")
{
}

GxString::GxString(std::string text)
    : m_text(std::move(text))
{
}

GxString* GxString::create(std::string text)
{
    auto* string = new GxString(std::move(text));
    string->autorelease();
    return string;
}

GxString* GxString::createWithBytes(const void* bytes, int length)
{
    if (bytes == nullptr) {
        engineLog("GxString: no bytes to build a string from");
        return nullptr;
    }
    if (length < 0) {
        engineLog("GxString: refused a negative byte count %d", length);
        return nullptr;
    }
    // The data may hold a zero byte; the text ends there, as a C string built from it would.
    const char* characters = static_cast<const char*>(bytes);
    // strnlen bounds the search for a zero byte by the given length, so the bytes need no
    // terminator: five bytes "ab", zero, "cd" give "ab", and "abc" with length 2 gives "ab".
    return create(std::string(characters, strnlen(characters, static_cast<size_t>(length))));
}

GxString* GxString::createWithFile(const char* path, unsigned long maxBytes)
{
    std::string text;
    if (!GxFileUtils::getInstance()->readWholeFileInto(path, maxBytes, &text)) {
        return nullptr;
    }
    // Cut where the text ends without moving it: the file is held once.
    const size_t end = text.find('\0');
    if (end != std::string::npos) {
        text.resize(end);
    }
    return create(std::move(text));
}

GxString* GxString::createFormatted(const char* format, ...)
{
    if (format == nullptr) {
        engineLog("GxString: no format to build a string from");
        return nullptr;
    }
    // The new string holds one reference; gxFinishCreate releases it when formatting failed and
    // otherwise passes it to the autorelease pool.
    auto* string = new GxString("");
    va_list args;
    va_start(args, format);
    const bool formatted = string->assignFormatted(format, args);
    va_end(args);
    return gxFinishCreate(string, formatted);
}

bool GxString::assignFormatted(const char* format, va_list args)
{
    constexpr size_t bufferSize = kMaxFormattedLength + 1;
    // About 100 KB is too much to put on the stack, and the non-throwing form lets a failed
    // allocation be logged and returned as false.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
    if (!buffer) {
        engineLog("GxString: no memory to format \"%s\"", format);
        return false;
    }
    // Only a negative result is an error. For output that is too long vsnprintf returns the full
    // length wanted, so the cut text is accepted.
    if (std::vsnprintf(buffer.get(), bufferSize, format, args) < 0) {
        engineLog("GxString: could not format \"%s\"", format);
        return false;
    }
    m_text = buffer.get();
    return true;
}

int GxString::toInt() const
{
    // atoi reads the leading number and ignores the rest: "12px" gives 12 and "abc" gives 0.
    return m_text.empty() ? 0 : std::atoi(m_text.c_str());
}

float GxString::toFloat() const
{
    return static_cast<float>(toDouble());
}

double GxString::toDouble() const
{
    return m_text.empty() ? 0.0 : std::atof(m_text.c_str());
}

bool GxString::toBool() const
{
    // Only these exact texts are false, so "0.0", "False" and a single space all count as true.
    return !(m_text.empty() || m_text == "0" || m_text == "false");
}

int GxString::compare(const char* other) const
{
    if (other == nullptr) {
        engineLog("GxString: compared with no text; taken as the empty text");
        other = "";
    }
    return std::strcmp(m_text.c_str(), other);
}

GxObject* GxString::makeCopy(GxCopyZone* /*zone*/)
{
    return new GxString(m_text);
}

bool GxString::equals(const GxObject* other) const
{
    // The cast gives null both for a null argument and for an object of another class, so either
    // compares as unequal.
    const auto* string = dynamic_cast<const GxString*>(other);
    return string != nullptr && string->m_text == m_text;
}

void GxString::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitString(this);
}

}  // namespace gx
