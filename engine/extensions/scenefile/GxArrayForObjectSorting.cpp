/*
 * Keeps an array in ascending key order by linear search: indexOfSorted finds a key's place, and
 * insertion, removal and lookup build on it. The order holds only while elements enter through
 * insertSorted and their keys do not change inside the array.
 */
#include "engine/extensions/scenefile/GxArrayForObjectSorting.h"

#include "engine/core/base/GxLog.h"

namespace gx::extension {

namespace {

const GxSortableObject* sortable(const GxObject* object)
{
    return dynamic_cast<const GxSortableObject*>(object);
}

// An element appended past the sorted operations without a key sorts last.
uint32_t elementKey(const GxObject* element)
{
    const GxSortableObject* keyed = sortable(element);
    return keyed != nullptr ? keyed->sortKey() : kSortedIndexNone;
}

}  // namespace

GxArrayForObjectSorting* GxArrayForObjectSorting::create()
{
    auto* array = new GxArrayForObjectSorting();
    return gxFinishCreate(array, array->init());
}

uint32_t GxArrayForObjectSorting::indexOfSorted(GxObject* object) const
{
    const GxSortableObject* probe = sortable(object);
    if (probe == nullptr) {
        return kSortedIndexNone;
    }
    const uint32_t key = probe->sortKey();
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count(); ++i) {
        const uint32_t current = elementKey(at(i));
        // With keys 2, 5, 9, a probe of 6 stops at 9 and gives 2, a probe of 5 gives 1, and a
        // probe of 10 falls through to count(), 3. An equal key is thus inserted in front of the
        // one already there.
        if (current == key || (previous <= key && key < current)) {
            return i;
        }
        previous = current;
    }
    return count();
}

void GxArrayForObjectSorting::insertSorted(GxObject* object)
{
    const uint32_t index = indexOfSorted(object);
    if (index == kSortedIndexNone) {
        engineLog("sorted array: refused an object without a sort key");
        return;
    }
    insertAt(object, index);
}

void GxArrayForObjectSorting::removeSorted(GxObject* object)
{
    if (count() == 0) {
        return;
    }
    const uint32_t index = indexOfSorted(object);
    // An object without a key gives kSortedIndexNone, which fails the range test, so its null cast
    // is not read.
    if (index < count() && elementKey(at(index)) == sortable(object)->sortKey()) {
        removeAt(index, true);
    }
}

GxObject* GxArrayForObjectSorting::findByKey(uint32_t key) const
{
    if (count() == 0) {
        return nullptr;
    }
    // The probe can live on the stack because indexOfSorted just reads its key and does not retain
    // it.
    GxSortedObject probe(key);
    const uint32_t index = indexOfSorted(&probe);
    if (index < count() && elementKey(at(index)) == key) {
        return at(index);
    }
    return nullptr;
}

}  // namespace gx::extension
