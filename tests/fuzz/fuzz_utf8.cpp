// Feeds arbitrary bytes to the UTF-8 decoder, bounded by length and zero-terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/base/GxTextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Also keeps the narrowing to int below exact, since no length passes 65536.
    if (size > 1 << 16) {
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);

    int count = 0;
    std::unique_ptr<uint16_t[]> bounded = gx::utf8ToUtf16(bytes, length, &count);
    // The buffer must hold count units and a zero after them, and the separate counting function
    // must agree with the decoder.
    if (bounded[count] != 0 || gx::utf8CharCount(bytes, length) != count) {
        std::abort();
    }

    std::vector<char> terminated(data, data + size);
    terminated.push_back('\0');
    int terminatedCount = 0;
    std::unique_ptr<uint16_t[]> whole = gx::utf8ToUtf16(terminated.data(), -1, &terminatedCount);
    // A zero byte inside the input ends the text early, so the length may be below the count or
    // equal to it, never above.
    if (whole[terminatedCount] != 0 || gx::utf16Length(whole.get()) > terminatedCount) {
        std::abort();
    }
    return 0;
}
