// Reading the numbers of the build-time tools' and the benchmarks' command lines.
#pragma once

#include <string>

namespace gxtool {

// The whole of `text` as a decimal number from `least` to `most`; false, leaving `out` as it was,
// for an empty text, one with anything after the number, or a number out of that range.
bool readWholeNumber(const std::string& text, long least, long most, long* out);

}  // namespace gxtool
