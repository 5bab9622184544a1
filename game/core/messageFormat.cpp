/*
 * Fills a message's places in one pass from left to right. Inserted values are not scanned again,
 * so a "%d" inside a value stays text.
 */
#include "game/core/messageFormat.h"

#include <cstring>

namespace {

// What may stand between the percent sign and the letter of a place.
constexpr const char* kPlaceOptions = "-+ #0123456789.";
constexpr const char* kPlaceLetters = "sdiu";

bool isOneOf(char c, const char* set)
{
    // strchr also finds the closing zero, so a zero character must be ruled out first.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

}  // namespace

std::string formatMessage(const std::string& format, const std::vector<std::string>& values)
{
    size_t nextValue = 0;
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out.push_back(format[i]);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < format.size() && isOneOf(format[end], kPlaceOptions)) {
            ++end;
        }
        // In "50% off" the space is skipped as an option and "o" is no place letter, so only "%"
        // is written and " off" is copied next.
        if (end >= format.size() || !isOneOf(format[end], kPlaceLetters)) {
            out.push_back('%');
            continue;
        }
        if (nextValue < values.size()) {
            out += values[nextValue];
        }
        ++nextValue;
        i = end;
    }
    return out;
}
