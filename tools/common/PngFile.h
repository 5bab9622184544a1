// Reading and writing RGBA images as PNG files, for the build-time tools that draw the project's
// resources (the font generator, the sprite-sheet generator, the creature generator, which paints
// its still pictures from the rendered parts sheets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gxtool {

// An image as the tools draw, paint and read it: rows from the top, four bytes per pixel (R, G, B,
// straight A).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    // A clear image of that size.
    RgbaImage(int imageWidth, int imageHeight);
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Rows from the top, four bytes per pixel (R, G, B, straight A). False, with a message on
// standard error naming the program, when the file cannot be written.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
    const char* program);

// The image as rows from the top, four bytes per pixel (R, G, B, straight A), whatever colour
// type the file has. False, with a message on standard error naming the program, when the file
// cannot be read, is not a PNG or holds more than kLargestReadPixels pixels.
bool readRgbaPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* pixels, const char* program);
// The same for the bytes of a PNG file; `name` names them in the message.
bool readRgbaPngData(const std::vector<uint8_t>& bytes, const std::string& name, int* width, int* height,
    std::vector<uint8_t>* pixels, const char* program);

// The largest image the tools read: far above any sheet they paint from.
constexpr uint32_t kLargestReadPixels = 1u << 24;

}  // namespace gxtool
