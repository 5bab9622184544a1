// Whole-file reading and writing for the build-time tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gxtool {

// False when the file cannot be opened or read.
bool readWholeFile(const std::string& path, std::string* contents);
// False when the file cannot be written completely.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace gxtool
