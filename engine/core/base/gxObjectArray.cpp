/*
 * A growable C-style array of retained object pointers. Adding goes through
 * gxObjectArrayEnsureExtra, which doubles the storage as needed, and then retains the object;
 * removing closes the gap and normally releases it. Slots below count hold live references, and
 * capacity is never 0. Growth may move the items, so a pointer into them does not survive an
 * append or insert.
 */
#include "engine/core/base/gxObjectArray.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/GxObject.h"
#include "engine/core/base/gxMemory.h"

namespace gx {

gxObjectArray* gxObjectArrayNew(uint32_t capacity)
{
    if (capacity == 0) {
        // Doubling 0 gives 0 again, so gxObjectArrayEnsureExtra would loop forever on an empty
        // capacity.
        capacity = 1;
    }
    auto* array = static_cast<gxObjectArray*>(gxCheckedMalloc(sizeof(gxObjectArray)));
    array->count = 0;
    array->capacity = capacity;
    array->items = static_cast<GxObject**>(gxCheckedCalloc(capacity, sizeof(GxObject*)));
    return array;
}

void gxObjectArrayFree(gxObjectArray** array)
{
    if (array == nullptr || *array == nullptr) {
        return;
    }
    gxObjectArrayRemoveAll(*array);
    std::free((*array)->items);
    std::free(*array);
    *array = nullptr;
}

void gxObjectArrayRemoveAll(gxObjectArray* array)
{
    while (array->count > 0) {
        // The count drops before the release, so a destructor that looks at the array no longer
        // finds the object being destroyed.
        --array->count;
        array->items[array->count]->release();
    }
}

void gxObjectArrayDouble(gxObjectArray* array)
{
    array->capacity = gxDoubledCapacity(array->capacity);
    array->items = static_cast<GxObject**>(
        gxCheckedRealloc(array->items, sizeof(GxObject*) * array->capacity));
}

void gxObjectArrayEnsureExtra(gxObjectArray* array, uint32_t extra)
{
    // Doubles until the request fits: with capacity 4, count 4 and extra 5, nine slots are needed
    // and the capacity goes to 8, then 16.
    while (array->capacity < array->count + extra) {
        gxObjectArrayDouble(array);
    }
}

uint32_t gxObjectArrayIndexOf(const gxObjectArray* array, const GxObject* object)
{
    // Compares addresses, not contents, and yields the first match when an object is held more
    // than once.
    for (uint32_t i = 0; i < array->count; ++i) {
        if (array->items[i] == object) {
            return i;
        }
    }
    return kGxNotFound;
}

bool gxObjectArrayContains(const gxObjectArray* array, const GxObject* object)
{
    return gxObjectArrayIndexOf(array, object) != kGxNotFound;
}

// The caller must have made room beforehand; the assert checks this only in builds without NDEBUG.
void gxObjectArrayAppendNoGrow(gxObjectArray* array, GxObject* object)
{
    assert(array->count < array->capacity);
    object->retain();
    array->items[array->count] = object;
    ++array->count;
}

uint32_t gxObjectArrayAppend(gxObjectArray* array, GxObject* object)
{
    gxObjectArrayEnsureExtra(array, 1);
    gxObjectArrayAppendNoGrow(array, object);
    return array->count;
}

void gxObjectArrayInsertAt(gxObjectArray* array, GxObject* object, uint32_t index)
{
    assert(index <= array->count);
    gxObjectArrayEnsureExtra(array, 1);
    if (index != array->count) {
        // Shifts the tail up one slot; the ranges overlap, so memcpy would not do. Inserting at 1
        // with count 3 moves 2 pointers; inserting at count moves none.
        std::memmove(&array->items[index + 1], &array->items[index],
                     sizeof(GxObject*) * (array->count - index));
    }
    object->retain();
    array->items[index] = object;
    ++array->count;
}

// With releaseObject false the array's reference is not dropped but passes to the caller, who must
// release it.
void gxObjectArrayRemoveAt(gxObjectArray* array, uint32_t index, bool releaseObject)
{
    assert(index < array->count);
    GxObject* removed = array->items[index];
    --array->count;
    if (index != array->count) {
        // The count is already lowered, so count - index is the number of items behind the gap:
        // removing index 1 of 4 moves 3 - 1 = 2 pointers.
        std::memmove(&array->items[index], &array->items[index + 1],
                     sizeof(GxObject*) * (array->count - index));
    }
    if (releaseObject) {
        // Released last, once the array is consistent again, because this may run the object's
        // destructor.
        removed->release();
    }
}

// Takes out one entry only, the first match; an object that is not in the array is ignored.
void gxObjectArrayRemove(gxObjectArray* array, GxObject* object, bool releaseObject)
{
    const uint32_t index = gxObjectArrayIndexOf(array, object);
    if (index != kGxNotFound) {
        gxObjectArrayRemoveAt(array, index, releaseObject);
    }
}

}  // namespace gx
