// Writes RGBA8888 pixels as a PNG file: the headless program's screenshot of its last frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gx {

// `pixels` holds width x height RGBA pixels, rows from the bottom up as GL reads them when
// `bottomRowFirst`, else from the top down. False (with the reason in `error` when given) for an
// empty image, too few pixels or a file that cannot be written; nothing is left behind then.
bool writePngFile(const char* path, int width, int height, const uint8_t* pixels, size_t length, bool bottomRowFirst,
                  std::string* error = nullptr);

}  // namespace gx
