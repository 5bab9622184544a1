/*
 * Turns the texts of one property list dictionary into checked C++ values and remembers the first
 * thing found wrong. The typed reads go through parsed, which fetches the text with valueOf and
 * gives it to a static parser; the text, dictionary and array reads stop at valueOf. The parsers
 * are built from small scanners that move a cursor forward and allow blanks between tokens. The
 * reads share m_problem: once it is set, valueOf returns before touching the dictionary. A parser
 * writes its out value only after the whole text has been accepted.
 */
#include "engine/platform/files/GxPlistEntryReader.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"

namespace gx {

namespace {

// The terminator is not a blank, so the scan cannot run past the end of the text.
const char* skipBlanks(const char* cursor)
{
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r') {
        ++cursor;
    }
    return cursor;
}

// One number at the cursor (blanks before it are skipped); the cursor moves past it.
bool readNumber(const char** cursor, float* out)
{
    const char* start = skipBlanks(*cursor);
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // end equals start when there was no number at all. strtod also accepts "inf" and "nan" and
    // turns "1e999" into infinity, which isfinite refuses. "1e39" is a finite double but beyond
    // FLT_MAX, and converting it to float would be undefined.
    if (end == start || !std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        return false;
    }
    *out = static_cast<float>(value);
    *cursor = end;
    return true;
}

// The character at the cursor after blanks; the cursor moves past it.
bool expect(const char** cursor, char wanted)
{
    // The cursor moves only on a match, so after a failure it still stands where it was.
    const char* at = skipBlanks(*cursor);
    if (*at != wanted) {
        return false;
    }
    *cursor = at + 1;
    return true;
}

// "{a,b}" at the cursor.
bool readPair(const char** cursor, float* first, float* second)
{
    // The && chain runs left to right and stops at the first mismatch, which keeps the scanners in
    // text order. "{10,x}" fails after first has been set to 10, so callers pass variables of
    // their own and copy them out on success.
    return expect(cursor, '{') && readNumber(cursor, first) && expect(cursor, ',') && readNumber(cursor, second) &&
           expect(cursor, '}');
}

bool atEnd(const char* cursor)
{
    // Refuses leftovers: "12px" scans as 12 and leaves "px", so it is no number, while trailing
    // blanks are fine.
    return *skipBlanks(cursor) == '\0';
}

}  // namespace

// The pointer is kept without a retain, so the dictionary must stay alive as long as fields are
// read from it.
GxPlistEntryReader::GxPlistEntryReader(GxDictionary* dictionary)
    : m_dictionary(dictionary)
{
    if (dictionary == nullptr) {
        m_problem = "the entry is not a dictionary";
    }
}

// An empty problem text would record nothing, because ok is judged by m_problem being empty.
void GxPlistEntryReader::fail(const std::string& problem)
{
    if (m_problem.empty()) {
        m_problem = problem;
    }
}

// Null can mean an earlier problem, a missing key or a wrong kind. Only a missing optional key
// leaves the reader ok, so callers tell the cases apart with ok.
template <class Kind>
Kind* GxPlistEntryReader::valueOf(const char* key, Presence presence, const char* kindName)
{
    if (!ok()) {
        return nullptr;
    }
    GxObject* value = m_dictionary->lookup(key);
    if (value == nullptr) {
        if (presence == kRequired) {
            fail(std::string("\"") + key + "\" is missing");
        }
        return nullptr;
    }
    // The kind is checked for optional keys too: one that is present with the wrong kind is a
    // problem, not a missing value.
    auto* typed = dynamic_cast<Kind*>(value);
    if (typed == nullptr) {
        fail(std::string("\"") + key + "\" is not " + kindName);
    }
    return typed;
}

template <class Value, class Parser>
bool GxPlistEntryReader::parsed(const char* key, Value* out, Presence presence, Parser parser, const char* what)
{
    const GxString* string = valueOf<GxString>(key, presence, "a text");
    if (string == nullptr) {
        // True here means an optional key was missing and out still holds the caller's default;
        // false means a problem is recorded.
        return ok();
    }
    // For the key "x" with the text "12px" the number parser fails and the problem reads: "x" is
    // not a number: "12px".
    if (!parser(string->text(), out)) {
        fail(std::string("\"") + key + "\" is not " + what + ": \"" + string->text() + "\"");
    }
    return ok();
}

bool GxPlistEntryReader::number(const char* key, float* out, Presence presence)
{
    return parsed(key, out, presence, parseNumber, "a number");
}

bool GxPlistEntryReader::integer(const char* key, int* out, Presence presence)
{
    return parsed(key, out, presence, parseInteger, "an integer");
}

bool GxPlistEntryReader::flag(const char* key, bool* out, Presence presence)
{
    return parsed(key, out, presence, parseFlag, "a flag");
}

bool GxPlistEntryReader::point(const char* key, GxPoint* out, Presence presence)
{
    return parsed(key, out, presence, parsePoint, "a point");
}

bool GxPlistEntryReader::size(const char* key, GxSize* out, Presence presence)
{
    // A size is written in the same brace form as a point, so it is parsed as one and then
    // converted.
    const auto parseSize = [](const char* text, GxSize* size) {
        GxPoint pair;
        if (!parsePoint(text, &pair)) {
            return false;
        }
        *size = GxSize(pair);
        return true;
    };
    return parsed(key, out, presence, parseSize, "a size");
}

bool GxPlistEntryReader::rect(const char* key, GxRect* out, Presence presence)
{
    return parsed(key, out, presence, parseRect, "a rectangle");
}

GxString* GxPlistEntryReader::text(const char* key, Presence presence)
{
    return valueOf<GxString>(key, presence, "a text");
}

GxDictionary* GxPlistEntryReader::dictionary(const char* key, Presence presence)
{
    return valueOf<GxDictionary>(key, presence, "a dictionary");
}

GxArray* GxPlistEntryReader::array(const char* key, Presence presence)
{
    return valueOf<GxArray>(key, presence, "an array");
}

bool GxPlistEntryReader::parseNumber(const char* text, float* out)
{
    const char* cursor = text;
    float value = 0.0f;
    if (text == nullptr || !readNumber(&cursor, &value) || !atEnd(cursor)) {
        return false;
    }
    *out = value;
    return true;
}

bool GxPlistEntryReader::parseInteger(const char* text, int* out)
{
    if (text == nullptr) {
        return false;
    }
    const char* start = skipBlanks(text);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // Where long has 64 bits, "3000000000" fits it and is caught by the INT_MAX test; where it has
    // 32, ERANGE catches it. "1.5" stops at the point and fails atEnd.
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX || !atEnd(end)) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

bool GxPlistEntryReader::parseFlag(const char* text, bool* out)
{
    if (text == nullptr) {
        return false;
    }
    // The match is exact, unlike the number parsers: " 1" with a blank or "True" is not a flag.
    if (std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    if (std::strcmp(text, "0") == 0 || std::strcmp(text, "false") == 0) {
        *out = false;
        return true;
    }
    return false;
}

bool GxPlistEntryReader::parsePoint(const char* text, GxPoint* out)
{
    const char* cursor = text;
    GxPoint point;
    // The null test must come first, since the scanners read through the cursor at once.
    if (text == nullptr || !readPair(&cursor, &point.x, &point.y) || !atEnd(cursor)) {
        return false;
    }
    *out = point;
    return true;
}

bool GxPlistEntryReader::parseRect(const char* text, GxRect* out)
{
    const char* cursor = text;
    GxRect rect;
    // "{{0,0},{64,32}}" is read as the outer brace, the origin pair, a comma, the size pair and
    // the closing brace. A flat "{0,0,64,32}" fails because readPair wants a second "{" and finds
    // "0".
    if (text == nullptr || !expect(&cursor, '{') || !readPair(&cursor, &rect.origin.x, &rect.origin.y) ||
        !expect(&cursor, ',') || !readPair(&cursor, &rect.size.width, &rect.size.height) ||
        !expect(&cursor, '}') || !atEnd(cursor)) {
        return false;
    }
    *out = rect;
    return true;
}

}  // namespace gx
