#include "engine/core/base/GxLog.h"

#include <cstdarg>
#include <cstdio>

namespace gx {

void engineLog(const char* format, ...)
{
    char buffer[kEngineLogMaxLength + 2] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, kEngineLogMaxLength + 1, format, args);
    va_end(args);
    std::printf("gx: %s\n", buffer);
    std::fflush(stdout);
}

}  // namespace gx
