/*
 * Turns a command-line argument into a range-checked long by way of strtol.
 */
#include "tools/common/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace gxtool {

bool readWholeNumber(const std::string& text, long least, long most, long* out)
{
    char* end = nullptr;
    // A stale ERANGE would otherwise refuse a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < least || value > most) {
        return false;
    }
    *out = value;
    return true;
}

}  // namespace gxtool
