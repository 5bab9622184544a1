// The session program's own lines, on standard output and standard error. They quote what the
// game shows (master-data texts, screen names, a step's failure) and what the command line gave,
// all outside input, so each line is escaped as the engine log escapes its lines: a control in a
// quoted text is shown as an escape, never acted on by the terminal or read as a line break.
#pragma once

#include <cstdio>

#if defined(__GNUC__)
void sessionPrint(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
#else
void sessionPrint(std::FILE* stream, const char* format, ...);
#endif
