// Reads a PNG file back for tests that check what the program or the engine wrote, straight
// through libpng (not the engine's decoder, which premultiplies alpha).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gx::test {

struct PngPixels {
    int width = 0;
    int height = 0;
    // RGBA rows from the top of the image down.
    std::vector<uint8_t> rgba;

    // The pixel at column x of row y counted from the top.
    std::array<uint8_t, 4> at(int x, int y) const;
};

// False when the file is missing or not a PNG.
bool readPngFile(const std::string& path, PngPixels* out);

// A file name in the test's temporary directory, unique to this process.
std::string temporaryPath(const std::string& name);

}  // namespace gx::test
