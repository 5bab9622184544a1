// The engine log: one line per message on standard output, prefixed "gx: ".
// Every layer reports refused input and failed operations through it.
#pragma once

namespace gx {

// Longest message written; longer messages are cut.
constexpr int kEngineLogMaxLength = 16383;

#if defined(__GNUC__)
void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
#else
void engineLog(const char* format, ...);
#endif

}  // namespace gx
