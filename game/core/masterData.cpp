/*
 * Parses master data, JSON that passes through stripJsonComments first, and reads the parsed tree.
 * A lookup that finds nothing, or is asked of the wrong kind of value, returns one shared null.
 * Lookups therefore nest without checks in between, and masterNumber or masterString turns the
 * null into a fallback at the end.
 */
#include "game/core/masterData.h"

#include <utility>

#include "game/core/stripJsonComments.h"

namespace {

const picojson::value& sharedNull()
{
    // Static, because callers keep a reference to it after the call returns.
    static const picojson::value null;
    return null;
}

}  // namespace

bool parseMasterData(std::string text, picojson::value& out, std::string& error)
{
    stripJsonComments(text);
    picojson::value parsed;
    error.clear();
    // picojson's error text is the one the game reports: the line where it stopped and the rest
    // of that line.
    picojson::parse(parsed, text.begin(), text.end(), &error);
    if (!error.empty()) {
        return false;
    }
    // Reached only on success, so a failed parse leaves the caller's document as it was.
    out = std::move(parsed);
    return true;
}

// The reference points into the given tree and ends when that tree is replaced.
const picojson::value& masterMember(const picojson::value& object, const std::string& key)
{
    if (!object.is<picojson::object>()) {
        return sharedNull();
    }
    const picojson::object& members = object.get<picojson::object>();
    const auto found = members.find(key);
    return found == members.end() ? sharedNull() : found->second;
}

const picojson::value& masterElement(const picojson::value& array, long index)
{
    if (!array.is<picojson::array>()) {
        return sharedNull();
    }
    const picojson::array& elements = array.get<picojson::array>();
    // With three elements 0 to 2 pass, while -1 and 3 give the shared null.
    if (index < 0 || static_cast<size_t>(index) >= elements.size()) {
        return sharedNull();
    }
    return elements[static_cast<size_t>(index)];
}

size_t masterCount(const picojson::value& array)
{
    return array.is<picojson::array>() ? array.get<picojson::array>().size() : 0;
}

double masterNumber(const picojson::value& value, double fallback)
{
    return value.is<double>() ? value.get<double>() : fallback;
}

std::string masterString(const picojson::value& value, const std::string& fallback)
{
    return value.is<std::string>() ? value.get<std::string>() : fallback;
}
