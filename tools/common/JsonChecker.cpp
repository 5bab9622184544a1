/*
 * Reads picojson values into plain C++ variables, refusing a wrong type, count or range with a
 * message that says where. Every refusal of the readers goes through fail, whose false they pass
 * on, so checks chain with && and stop at the first refusal. The readers of whole numbers and of
 * arrays are built on those for single values. parseJson stands apart: it makes the tree the
 * readers take and fills an error string of its own.
 */
#include "tools/common/JsonChecker.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace gxtool {

namespace {

// Compared with the magnitude, so -2147483648 is refused just as 2147483648 is.
constexpr double kLargestWhole = 2147483647.0;

}  // namespace

// The result points into `object` and lasts no longer than that member does.
const picojson::value* JsonChecker::member(const Object& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() ? &found->second : nullptr;
}

bool JsonChecker::fail(const std::string& where, const std::string& what)
{
    *m_error = where + ": " + what;
    return false;
}

bool JsonChecker::number(const std::string& where, const picojson::value& value, double* out)
{
    if (!value.is<double>()) {
        return fail(where, "a number is expected");
    }
    *out = value.get<double>();
    return true;
}

bool JsonChecker::whole(const std::string& where, double number, long long* out)
{
    // 3.5 fails the first test and 3e9 the second; NaN differs from its own floor, and infinity
    // exceeds the bound. Both tests come before the cast, which is undefined for a double that
    // long long cannot hold.
    if (number != std::floor(number) || std::fabs(number) > kLargestWhole) {
        return fail(where, "a whole number is expected");
    }
    *out = static_cast<long long>(number);
    return true;
}

bool JsonChecker::integer(const std::string& where, const picojson::value& value, long long* out)
{
    double number = 0;
    // The local `number` hides the method of that name, hence `this->`.
    return this->number(where, value, &number) && whole(where, number, out);
}

bool JsonChecker::numbers(const std::string& where, const picojson::value& value, size_t count, double* out)
{
    const Array* items = nullptr;
    if (!array(where, value, &items)) {
        return false;
    }
    // Checked before the loop, which trusts `count` for both the items and the caller's buffer.
    if (items->size() != count) {
        return fail(where, std::to_string(count) + " numbers are expected");
    }
    for (size_t index = 0; index < count; ++index) {
        if (!number(where, (*items)[index], &out[index])) {
            return false;
        }
    }
    return true;
}

bool JsonChecker::integers(const std::string& where, const picojson::value& value, size_t count, long long* out)
{
    // Gathered as doubles first, so an item that is no number leaves `out` untouched. A fraction
    // is found later: [1, 2.5] stores the 1 and is then refused.
    std::vector<double> values(count);
    if (!numbers(where, value, count, values.data())) {
        return false;
    }
    for (size_t index = 0; index < count; ++index) {
        if (!whole(where, values[index], &out[index])) {
            return false;
        }
    }
    return true;
}

// Hands out a pointer into `value`, not a copy, so `value` must outlive its use.
bool JsonChecker::object(const std::string& where, const picojson::value& value, const Object** out)
{
    if (!value.is<Object>()) {
        return fail(where, "an object is expected");
    }
    *out = &value.get<Object>();
    return true;
}

bool JsonChecker::array(const std::string& where, const picojson::value& value, const Array** out)
{
    if (!value.is<Array>()) {
        return fail(where, "an array is expected");
    }
    *out = &value.get<Array>();
    return true;
}

bool JsonChecker::text(const std::string& where, const picojson::value& value, std::string* out)
{
    if (!value.is<std::string>()) {
        return fail(where, "a text is expected");
    }
    *out = value.get<std::string>();
    return true;
}

bool JsonChecker::boolean(const std::string& where, const picojson::value& value, bool* out)
{
    if (!value.is<bool>()) {
        return fail(where, "true or false is expected");
    }
    *out = value.get<bool>();
    return true;
}

bool JsonChecker::onlyKeys(const std::string& where, const Object& object, std::initializer_list<const char*> keys)
{
    for (const auto& entry : object) {
        bool known = false;
        for (const char* key : keys) {
            // entry.first is a std::string, so this compares characters, not addresses.
            known = known || entry.first == key;
        }
        if (!known) {
            return fail(where, "unknown key \"" + entry.first + "\"");
        }
    }
    return true;
}

bool JsonChecker::optionalNumber(const std::string& where, const Object& object, const char* key, double low,
    double high, double* out)
{
    const picojson::value* value = member(object, key);
    if (value == nullptr) {
        return true;
    }
    double found = 0;
    if (!number(where + ", " + key, *value, &found)) {
        return false;
    }
    // Both ends are allowed, and `out` is written only after this test.
    if (found < low || found > high) {
        std::ostringstream range;
        range << "from " << low << " to " << high << " is expected";
        return fail(where + ", " + key, range.str());
    }
    *out = found;
    return true;
}

bool parseJson(const std::string& text, picojson::value* root, std::string* error)
{
    std::string parseError;
    try {
        parseError = picojson::parse(*root, text);
    } catch (const std::overflow_error&) {
        // picojson refuses a number beyond the range of a double by throwing.
        parseError = "a number beyond the range of a double";
    }
    // picojson returns an empty text on success, so this one test covers both its returned errors
    // and the caught overflow.
    if (!parseError.empty()) {
        *error = "not JSON: " + parseError;
        return false;
    }
    return true;
}

}  // namespace gxtool
