#include "game/core/text/textFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kDirective = '%';
// The flags each kind of directive takes; any other (such as '#', or '0' with a text) would leave
// printf's behaviour undefined, so the directive stays as text.
constexpr const char* kAnyFlag = "-+ 0#";
constexpr const char* kNumberFlags = "-+ 0";
constexpr const char* kTextFlags = "-";
constexpr size_t kMaxWidthDigits = 3;
constexpr int kMaxPositional = 9;

// One printf-style directive: its flags and width, and where its text ends.
struct Directive {
    std::string flagsAndWidth;
    char conversion = '\0';
    size_t end = 0;
};

// Reads the directive that starts at `start` (the percent sign); false when it is not one the
// formatter knows.
bool readDirective(const std::string& format, size_t start, Directive* out)
{
    size_t at = start + 1;
    const size_t flagsStart = at;
    while (at < format.size() && format[at] != '\0' && std::strchr(kAnyFlag, format[at]) != nullptr) {
        ++at;
    }
    const std::string flags = format.substr(flagsStart, at - flagsStart);
    size_t digits = 0;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
        ++at;
        ++digits;
    }
    if (digits > kMaxWidthDigits || at >= format.size()) {
        return false;
    }
    const char conversion = format[at];
    if (conversion != 'd' && conversion != 'i' && conversion != 'u' && conversion != 's') {
        return false;
    }
    const char* allowed = conversion == 's' ? kTextFlags : kNumberFlags;
    if (flags.find_first_not_of(allowed) != std::string::npos) {
        return false;
    }
    out->flagsAndWidth = format.substr(start, at - start);
    out->conversion = conversion;
    out->end = at + 1;
    return true;
}

// The argument formatted by a directive whose flags and width were checked above.
std::string applyDirective(const Directive& directive, const TextArgument& argument)
{
    // A width of three digits at most keeps the result within this buffer.
    char buffer[1024];
    if (directive.conversion == 's') {
        const std::string printfFormat = directive.flagsAndWidth + "s";
        if (argument.text().size() >= sizeof buffer) {
            return argument.text();
        }
        std::snprintf(buffer, sizeof buffer, printfFormat.c_str(), argument.text().c_str());
    } else {
        const std::string printfFormat = directive.flagsAndWidth + (directive.conversion == 'u' ? "u" : "d");
        if (directive.conversion == 'u') {
            std::snprintf(buffer, sizeof buffer, printfFormat.c_str(), static_cast<unsigned>(argument.number()));
        } else {
            std::snprintf(buffer, sizeof buffer, printfFormat.c_str(), argument.number());
        }
    }
    return buffer;
}

// The argument as the positional form writes it.
std::string plainText(const TextArgument& argument)
{
    return argument.isText() ? argument.text() : std::to_string(argument.number());
}

}  // namespace

std::string formatText(const std::string& format, std::initializer_list<TextArgument> arguments)
{
    const std::vector<TextArgument> values(arguments);
    size_t nextArgument = 0;
    std::string result;
    size_t at = 0;
    while (at < format.size()) {
        const size_t percent = format.find(kDirective, at);
        if (percent == std::string::npos) {
            result.append(format, at, std::string::npos);
            break;
        }
        result.append(format, at, percent - at);
        at = percent + 1;
        if (at < format.size() && format[at] == kDirective) {
            result += kDirective;
            ++at;
            continue;
        }
        // %N%: the N-th argument, of either kind.
        if (at + 1 < format.size() && format[at] >= '1' && format[at] <= '0' + kMaxPositional
            && format[at + 1] == kDirective) {
            const size_t index = static_cast<size_t>(format[at] - '1');
            if (index < values.size()) {
                result += plainText(values[index]);
                at += 2;
                continue;
            }
        }
        Directive directive;
        if (readDirective(format, percent, &directive) && nextArgument < values.size()
            && values[nextArgument].isText() == (directive.conversion == 's')) {
            result += applyDirective(directive, values[nextArgument++]);
            at = directive.end;
            continue;
        }
        // Not a directive this formatter fills: the percent sign stays as text.
        result += kDirective;
    }
    return result;
}
