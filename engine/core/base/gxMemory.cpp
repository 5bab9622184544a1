/*
 * Wraps the C allocators so that callers never see a null block: a failed request is logged and
 * the process aborted. Blocks are released with std::free.
 */
#include "engine/core/base/gxMemory.h"

#include <cstdlib>

#include "engine/core/base/GxLog.h"

namespace gx {

namespace {
[[noreturn]] void outOfMemory(size_t size)
{
    engineLog("out of memory allocating %zu bytes", size);
    std::abort();
}
}  // namespace

void* gxCheckedMalloc(size_t size)
{
    // malloc(0) may return null, which would be mistaken for exhausted memory, so at least one
    // byte is requested.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        outOfMemory(size);
    }
    return block;
}

void* gxCheckedCalloc(size_t count, size_t size)
{
    void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block == nullptr) {
        outOfMemory(count * size);
    }
    return block;
}

void* gxCheckedRealloc(void* block, size_t size)
{
    void* grown = std::realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr) {
        outOfMemory(size);
    }
    return grown;
}

uint32_t gxDoubledCapacity(uint32_t capacity)
{
    // 2147483647 still doubles to 4294967294; one more would wrap to 0. A capacity of 0 stays 0.
    if (capacity > UINT32_MAX / 2) {
        engineLog("array capacity %u cannot double", capacity);
        std::abort();
    }
    return capacity * 2;
}

}  // namespace gx
