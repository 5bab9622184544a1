// The growable array of retained object pointers behind GxArray and the scheduler's timer lists.
// Every stored object is retained by the array; capacity doubles when it runs out.
#pragma once

#include <cstdint>

namespace gx {

class GxObject;

// Returned by the index searches when the object is absent.
constexpr uint32_t kGxNotFound = 0xFFFFFFFF;

struct gxObjectArray {
    uint32_t count;
    uint32_t capacity;
    GxObject** items;
};

gxObjectArray* gxObjectArrayNew(uint32_t capacity);
// Releases every element, frees the array and sets the caller's pointer to null.
void gxObjectArrayFree(gxObjectArray** array);
// Releases the elements last first; a destructor run by a release already sees the shorter array.
void gxObjectArrayRemoveAll(gxObjectArray* array);
void gxObjectArrayDouble(gxObjectArray* array);
void gxObjectArrayEnsureExtra(gxObjectArray* array, uint32_t extra);
uint32_t gxObjectArrayIndexOf(const gxObjectArray* array, const GxObject* object);
bool gxObjectArrayContains(const gxObjectArray* array, const GxObject* object);
// The caller has made room.
void gxObjectArrayAppendNoGrow(gxObjectArray* array, GxObject* object);
uint32_t gxObjectArrayAppend(gxObjectArray* array, GxObject* object);
void gxObjectArrayInsertAt(gxObjectArray* array, GxObject* object, uint32_t index);
// The element leaves the array before it is released, so whatever its release runs never
// meets it in the array again.
void gxObjectArrayRemoveAt(gxObjectArray* array, uint32_t index, bool releaseObject);
void gxObjectArrayRemove(gxObjectArray* array, GxObject* object, bool releaseObject);

}  // namespace gx
