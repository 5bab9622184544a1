// What the tools that read JSON descriptions share: typed reads of picojson values that explain
// a refusal with where it happened ("frame 3, rect: 4 numbers are expected"), so a mistake in a
// description is found at build time with a clear message.
#pragma once

#include <picojson.h>

#include <initializer_list>
#include <string>

namespace gxtool {

class JsonChecker {
public:
    using Object = picojson::object;
    using Array = picojson::array;

    explicit JsonChecker(std::string* error)
        : m_error(error)
    {
    }

    // The member of that name, or null.
    static const picojson::value* member(const Object& object, const char* key);

protected:
    // Records "where: what" and returns false.
    bool fail(const std::string& where, const std::string& what);
    // Where refusals are recorded, for a reader of a part that this checker hands on to.
    std::string* errorOut() const { return m_error; }
    bool number(const std::string& where, const picojson::value& value, double* out);
    // A whole number within 32 signed bits.
    bool whole(const std::string& where, double number, long long* out);
    bool integer(const std::string& where, const picojson::value& value, long long* out);
    template <class T>
    bool integerInto(const std::string& where, const picojson::value& value, T* out)
    {
        long long whole = 0;
        if (!integer(where, value, &whole)) {
            return false;
        }
        *out = static_cast<T>(whole);
        return true;
    }
    // An array of exactly `count` numbers into out[0..count).
    bool numbers(const std::string& where, const picojson::value& value, size_t count, double* out);
    bool integers(const std::string& where, const picojson::value& value, size_t count, long long* out);
    bool object(const std::string& where, const picojson::value& value, const Object** out);
    bool array(const std::string& where, const picojson::value& value, const Array** out);
    bool text(const std::string& where, const picojson::value& value, std::string* out);
    bool boolean(const std::string& where, const picojson::value& value, bool* out);
    // Refuses a member whose key is not among `keys`, so a misspelt key is not silently ignored.
    bool onlyKeys(const std::string& where, const Object& object, std::initializer_list<const char*> keys);
    // The optional number member `key` checked against [low, high] into `out`; `out` is left as
    // it was when the member is absent.
    bool optionalNumber(const std::string& where, const Object& object, const char* key, double low, double high,
        double* out);

private:
    std::string* m_error;
};

// Parses the text; false with "not JSON: ..." in the error.
bool parseJson(const std::string& text, picojson::value* root, std::string* error);

}  // namespace gxtool
