// The engine log: one line per message on standard output, prefixed "gx: ".
// Every layer reports refused input and failed operations through it. Messages often quote
// outside input (file names, master-data texts, a downloaded title), so the log shows every
// character that would steer or hide text on a terminal as a visible escape instead of writing it:
// C0 controls (a newline in a message too; only the line's own newline is written as one), DEL
// and bytes that are not UTF-8 as "\xHH", C1 controls and the bidirectional controls (which
// reorder the text around them) as "\uHHHH". Other UTF-8 text, Japanese included, passes
// unchanged; a backslash is not escaped, so a text quoted already escaped is shown as it is.
#pragma once

#include <string>

namespace gx {

// Longest line written after the prefix; a longer message (counted with its escapes) is cut
// before the first character or escape that no longer fits whole.
constexpr int kEngineLogMaxLength = 16383;

#if defined(__GNUC__)
void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
#else
void engineLog(const char* format, ...);
#endif

// The text as engineLog writes it, escaped and cut the same way: for a program's own lines that
// quote outside text next to the engine log's.
std::string escapedLogText(const char* text);

}  // namespace gx
