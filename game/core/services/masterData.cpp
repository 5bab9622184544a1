/*
 * Turns the master-data text into a picojson tree and reads values out of it without trusting its
 * shape. parseMasterData strips the comments, then runs picojson's parser with a context of its
 * own that notes numbers too large for a double, and hands the tree over only when all went well.
 * The readers can be chained: a failed step gives one shared null, which the next step takes as a
 * missing value, down to the caller's fallback.
 */
#include "game/core/services/masterData.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/core/base/stripJsonComments.h"

namespace {

// Being static, the null outlives every caller, so the readers can return a reference to it as
// they do to a real element.
const picojson::value& sharedNull()
{
    static const picojson::value null;
    return null;
}

using TextIterator = std::string::const_iterator;

// The error the game reports: the line where reading stopped and the rest of that line, bytes
// below 0x20 left out (picojson's own form).
std::string syntaxError(int line, TextIterator from, TextIterator end)
{
    char start[64];
    std::snprintf(start, sizeof(start), "syntax error at line %d near: ", line);
    std::string error = start;
    for (; from != end && *from != '\n'; ++from) {
        // Without the cast, the bytes of UTF-8 text above 0x7F would be negative where char is
        // signed, and would be dropped as control bytes.
        if (static_cast<unsigned char>(*from) >= ' ') {
            error.push_back(*from);
        }
    }
    return error;
}

// Where the first number beyond the range of a double stood.
struct NumberOverflow {
    bool found = false;
    int line = 0;
    TextIterator after;
};

// picojson's way of building values, except that a number beyond the range of a double (which
// picojson's value refuses by throwing) is noted as a syntax error at its place instead.
class FiniteNumberContext : public picojson::default_parse_context {
public:
    FiniteNumberContext(picojson::value* out, picojson::input<TextIterator>* in, NumberOverflow* overflow, size_t depths)
        : picojson::default_parse_context(out, depths)
        , m_in(in)
        , m_overflow(overflow)
    {
    }

    // A number such as 1e999 arrives here as infinity. Null takes its place and parsing goes on;
    // parseMasterData fails the document afterwards from the note, which keeps the first such
    // number only.
    bool set_number(double number)
    {
        if (std::isfinite(number)) {
            *out_ = picojson::value(number);
            return true;
        }
        if (!m_overflow->found) {
            *m_overflow = {true, m_in->line(), m_in->cur()};
        }
        *out_ = picojson::value();
        return true;
    }
    // Overridden, like parse_object_item, because picojson's own version would parse the item with
    // its default context and numbers inside it would miss set_number. The remaining depth is
    // passed on so that nesting stays limited.
    bool parse_array_item(picojson::input<TextIterator>& in, size_t)
    {
        picojson::array& items = out_->get<picojson::array>();
        items.push_back(picojson::value());
        FiniteNumberContext item(&items.back(), &in, m_overflow, depths_);
        return picojson::_parse(item, in);
    }
    bool parse_object_item(picojson::input<TextIterator>& in, const std::string& key)
    {
        // A key given twice reaches the same member, so the last value wins.
        FiniteNumberContext member(&out_->get<picojson::object>()[key], &in, m_overflow, depths_);
        return picojson::_parse(member, in);
    }

private:
    picojson::input<TextIterator>* m_in;
    NumberOverflow* m_overflow;
};

}  // namespace

// The text is taken by value because the comments are stripped in place. The tree is built in a
// local and moved out at the end, which is what leaves `out` alone on failure.
bool parseMasterData(std::string text, picojson::value& out, std::string& error)
{
    stripJsonComments(text);
    const std::string& source = text;
    picojson::value parsed;
    picojson::input<TextIterator> in(source.begin(), source.end());
    NumberOverflow overflow;
    FiniteNumberContext context(&parsed, &in, &overflow, picojson::DEFAULT_MAX_DEPTHS);
    const bool read = picojson::_parse(context, in);
    error.clear();
    // An overflow is reported ahead of a syntax error met later in the text, as it stands earlier.
    if (overflow.found) {
        error = syntaxError(overflow.line, overflow.after, source.end());
    } else if (!read) {
        error = syntaxError(in.line(), in.cur(), source.end());
    }
    if (!error.empty()) {
        return false;
    }
    out = std::move(parsed);
    return true;
}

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

// 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647. NaN needs its own test, as it fails both
// range comparisons and would reach the cast.
int masterInt(double number)
{
    if (std::isnan(number)) {
        return 0;
    }
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(number);
}

std::string masterString(const picojson::value& value, const std::string& fallback)
{
    return value.is<std::string>() ? value.get<std::string>() : fallback;
}

// 1234567.8 gives "1234567" and -0.4 gives "0".
std::string wholeNumberText(double value)
{
    // The largest double has 309 digits. Adding 0.0 turns a negative zero into zero, which has no
    // sign to print.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(value) + 0.0);
    return text;
}
