// GxPlistEntryReader reads the fields of one dictionary of a property list that came from a file
// (a frame of a sprite sheet, an animation of an animation list) and checks each one: the key is
// there, the value has the expected kind, and its text is exactly a number, a flag or one of the
// brace forms of points, sizes and rectangles ({10,20}, {{0,0},{64,32}}). The first problem is
// kept and later reads do nothing (a sticky error), so a caller reads every field, checks `ok`
// once and refuses a damaged entry with one log line naming the problem.
//
// Property lists hold numbers and booleans as texts (true as "1", false as "0"); flags also accept
// "true" and "false". Optional fields keep the value the caller put in `out` when they are missing,
// but are checked like the others when present.
#pragma once

#include <string>

#include "engine/core/math/GxGeometry.h"

namespace gx {

class GxArray;
class GxDictionary;
class GxString;

class GxPlistEntryReader {
public:
    enum Presence { kRequired, kOptional };

    // A null dictionary fails at once.
    explicit GxPlistEntryReader(GxDictionary* dictionary);

    // Numbers: finite and within the float range; integers within the int range.
    bool number(const char* key, float* out, Presence presence = kRequired);
    bool integer(const char* key, int* out, Presence presence = kRequired);
    // "1", "0", "true" or "false".
    bool flag(const char* key, bool* out, Presence presence = kOptional);
    bool point(const char* key, GxPoint* out, Presence presence = kRequired);
    bool size(const char* key, GxSize* out, Presence presence = kRequired);
    bool rect(const char* key, GxRect* out, Presence presence = kRequired);
    // The text; an empty one counts as present.
    GxString* text(const char* key, Presence presence = kRequired);
    // Null when missing (and optional) or after a problem.
    GxDictionary* dictionary(const char* key, Presence presence = kRequired);
    GxArray* array(const char* key, Presence presence = kRequired);

    bool ok() const { return m_problem.empty(); }
    // The first problem, e.g. "\"frame\" is missing"; empty while ok.
    const std::string& problem() const { return m_problem; }
    // Records a problem found by the caller; the first one stays.
    void fail(const std::string& problem);

    // The checked parsers on their own, for texts found outside a dictionary (array items).
    static bool parseNumber(const char* text, float* out);
    static bool parseInteger(const char* text, int* out);
    static bool parseFlag(const char* text, bool* out);
    static bool parsePoint(const char* text, GxPoint* out);
    static bool parseRect(const char* text, GxRect* out);

private:
    // The value under the key when it is of the kind, else null: missing (a problem only when
    // required) or of another kind.
    template <class Kind>
    Kind* valueOf(const char* key, Presence presence, const char* kindName);
    // Parses the key's text with the parser; a failure is reported as "not <what>".
    template <class Value, class Parser>
    bool parsed(const char* key, Value* out, Presence presence, Parser parser, const char* what);

    GxDictionary* m_dictionary;
    std::string m_problem;
};

}  // namespace gx
