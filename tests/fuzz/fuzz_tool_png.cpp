// Feeds outside bytes to the PNG reader of the build-time tools (the creature generator paints
// its stills from PNG sheets): a damaged or huge image is refused, never read past its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/common/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    if (gxtool::readRgbaPngData(bytes, "fuzz", &width, &height, &pixels, "fuzz_tool_png")) {
        // A read image fills exactly its rows.
        if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
            __builtin_trap();
        }
    }
    return 0;
}
