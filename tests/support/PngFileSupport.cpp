/*
 * Loads a PNG as RGBA bytes through libpng's simplified API and gives checked access to its
 * pixels, plus file names that parallel test processes do not share.
 */
#include "tests/support/PngFileSupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

namespace gx::test {

std::array<uint8_t, 4> PngPixels::at(int x, int y) const
{
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // The last test catches a buffer shorter than the size claims. A bad position fails the test
    // and yields four zeros.
    if (x < 0 || y < 0 || x >= width || y >= height || offset + 4 > rgba.size()) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the " << width << "x" << height << " image";
        return {};
    }
    return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
}

bool readPngFile(const std::string& path, PngPixels* out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    // PNG_IMAGE_SIZE depends on the format, so it is set before the buffer is sized.
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A stride of 0 means rows without padding, as `at` expects. On failure `out` already holds
    // the new size and unusable pixels.
    if (png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    return true;
}

std::string temporaryPath(const std::string& name)
{
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

}  // namespace gx::test
