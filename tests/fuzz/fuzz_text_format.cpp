// Feeds arbitrary master-data format texts to the game's text formatter with one argument of each
// kind (the first input byte picks their order and values). Whatever the text holds, the result
// can only grow by what the arguments and their widths add.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/core/text/textFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 14) {
        return 0;
    }
    const std::string format(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int number = static_cast<int>(static_cast<uint32_t>(data[0]) * 16777619u);
    const std::string text(static_cast<size_t>(data[0] % 8), 'x');
    const std::string result = (data[0] & 1) != 0 ? formatText(format, {number, text}) : formatText(format, {text, number});
    // Each directive adds at most a width of 999 or its argument; there are at most size / 2.
    if (result.size() > format.size() + (format.size() / 2 + 1) * (999 + text.size() + 12)) {
        std::abort();
    }
    return 0;
}
