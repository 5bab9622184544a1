#include "tools/common/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace gxtool {

bool readWholeNumber(const char* text, long least, long most, long* out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno == ERANGE || value < least || value > most) {
        return false;
    }
    *out = value;
    return true;
}

}  // namespace gxtool
