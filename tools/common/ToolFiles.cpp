/*
 * Moves whole files between disk and memory in binary mode, so the bytes pass through unchanged.
 */
#include "tools/common/ToolFiles.h"

#include <fstream>
#include <sstream>

namespace gxtool {

bool readWholeFile(const std::string& path, std::string* contents)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        return false;
    }
    std::stringstream text;
    text << input.rdbuf();
    if (input.bad()) {
        return false;
    }
    *contents = text.str();
    return true;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream output(path, std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer first, so a write that fails only then still turns the result
    // false.
    output.close();
    return static_cast<bool>(output);
}

}  // namespace gxtool
