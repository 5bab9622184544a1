/*
 * Formats a printf-style line at its full length, escapes it and writes it with a newline, flushed
 * at once.
 */
#include "tools/session/sessionOutput.h"

#include <cstdarg>
#include <string>

#include "engine/core/base/GxLog.h"

void sessionPrint(std::FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so it works on a copy.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // One more byte for the terminating zero vsnprintf writes.
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    std::fprintf(stream, "%s\n", gx::escapedLogText(line.c_str()).c_str());
    std::fflush(stream);
}
