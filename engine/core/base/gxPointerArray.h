// A growable array of plain pointers with no reference counting: the input dispatchers keep
// their pending additions and removals in it. It grows after storing, so capacity stays above count.
#pragma once

#include <cstdint>

namespace gx {

struct gxPointerArray {
    uint32_t count;
    uint32_t capacity;
    void** items;
};

gxPointerArray* gxPointerArrayNew(uint32_t capacity);
void gxPointerArrayFree(gxPointerArray* array);
void gxPointerArrayRemoveAll(gxPointerArray* array);
bool gxPointerArrayContains(const gxPointerArray* array, const void* pointer);
void gxPointerArrayAppend(gxPointerArray* array, void* pointer);
void gxPointerArrayRemove(gxPointerArray* array, const void* pointer);

}  // namespace gx
