/*
 * Stores pointers in insertion order in one heap block and finds them by a linear scan on the
 * address. It never frees or retains what they point to.
 */
#include "engine/core/base/gxPointerArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/base/gxMemory.h"

namespace gx {

gxPointerArray* gxPointerArrayNew(uint32_t capacity)
{
    // With capacity 0 the first append would write outside the block, and a count of 1 would
    // already be past the equality test that triggers growth.
    if (capacity == 0) {
        capacity = 1;
    }
    auto* array = static_cast<gxPointerArray*>(gxCheckedMalloc(sizeof(gxPointerArray)));
    array->count = 0;
    array->capacity = capacity;
    array->items = static_cast<void**>(gxCheckedMalloc(sizeof(void*) * capacity));
    return array;
}

void gxPointerArrayFree(gxPointerArray* array)
{
    if (array == nullptr) {
        return;
    }
    array->count = 0;
    std::free(array->items);
    std::free(array);
}

void gxPointerArrayRemoveAll(gxPointerArray* array)
{
    array->count = 0;
}

bool gxPointerArrayContains(const gxPointerArray* array, const void* pointer)
{
    for (uint32_t i = 0; i < array->count; ++i) {
        if (array->items[i] == pointer) {
            return true;
        }
    }
    return false;
}

void gxPointerArrayAppend(gxPointerArray* array, void* pointer)
{
    array->items[array->count] = pointer;
    ++array->count;
    // With capacity 4 the fourth append fills the block and grows it at once, which leaves room
    // for the next store.
    if (array->count == array->capacity) {
        array->capacity = gxDoubledCapacity(array->capacity);
        array->items = static_cast<void**>(gxCheckedRealloc(array->items, sizeof(void*) * array->capacity));
    }
}

void gxPointerArrayRemove(gxPointerArray* array, const void* pointer)
{
    for (uint32_t i = 0; i < array->count; ++i) {
        if (array->items[i] == pointer) {
            --array->count;
            // Only the first match goes. With 4 pointers and i = 1, two move down.
            std::memmove(&array->items[i], &array->items[i + 1], sizeof(void*) * (array->count - i));
            return;
        }
    }
}

}  // namespace gx
