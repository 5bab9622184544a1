// GxString: a reference-counted byte string, so that texts can live in the engine's containers.
// Property lists hold every string and number as a GxString, and scene files, frame lists, font
// descriptions and the configuration read their values through its conversions. No encoding is
// assumed; lengths are in bytes.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxString : public GxObject {
public:
    // Creation
    // A null text gives the empty text.
    explicit GxString(const char* text);
    explicit GxString(std::string text);
    static GxString* create(std::string text);
    // Copies `length` bytes; the text ends at the first zero byte among them. Null for a null
    // pointer or a negative length.
    static GxString* createWithBytes(const void* bytes, int length);
    // The whole file of a resource name (resolved by the file utilities), read straight into the
    // string's text, which ends at the first zero byte as createWithBytes builds it. Null when the
    // file cannot be read or is larger than maxBytes (refused by its size before it is read).
    static GxString* createWithFile(const char* path, unsigned long maxBytes);
    // printf-style; output past kMaxFormattedLength characters is cut. Null when formatting fails.
#if defined(__GNUC__)
    static GxString* createFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
#else
    static GxString* createFormatted(const char* format, ...);
#endif

    // Longest text createFormatted produces.
    static constexpr size_t kMaxFormattedLength = 102399;

    // Reading
    // Zero-terminated; valid while the string lives and is unchanged.
    const char* text() const { return m_text.c_str(); }
    size_t length() const { return m_text.size(); }
    int toInt() const;
    float toFloat() const;
    double toDouble() const;
    // False only for the empty text, "0" and "false" (case-sensitive).
    bool toBool() const;
    // strcmp of the text with the argument; a null argument counts as the empty text.
    int compare(const char* other) const;

    // A new string with the same text, owned by the caller.
    GxObject* makeCopy(GxCopyZone* zone) override;
    // True for another GxString with byte-for-byte the same text.
    bool equals(const GxObject* other) const override;
    void acceptDataVisitor(GxDataVisitor& visitor) const override;

private:
    bool assignFormatted(const char* format, va_list args);

    std::string m_text;
};

}  // namespace gx
