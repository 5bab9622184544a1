#include "engine/platform/image/GxPngWriter.h"

#include <png.h>

namespace gx {

namespace {

constexpr size_t kBytesPerPixel = 4;

bool fail(std::string* error, const char* reason)
{
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

bool writePngFile(const char* path, int width, int height, const uint8_t* pixels, size_t length, bool bottomRowFirst,
                  std::string* error)
{
    if (path == nullptr || path[0] == '\0') {
        return fail(error, "no file name");
    }
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return fail(error, "empty image");
    }
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    if (length / rowBytes < static_cast<size_t>(height)) {
        return fail(error, "fewer pixels than the image size");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride walks the rows from the last one in memory up: GL's bottom-up rows
    // become the file's top-down ones.
    const png_int_32 stride = static_cast<png_int_32>(rowBytes) * (bottomRowFirst ? -1 : 1);
    if (png_image_write_to_file(&image, path, 0, pixels, stride, nullptr) == 0) {
        std::string reason = image.message;
        // libpng removes a file it opened but could not finish.
        png_image_free(&image);
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    }
    return true;
}

}  // namespace gx
