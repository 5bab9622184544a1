// GxArrayForObjectSorting is an array of objects kept in ascending order of an unsigned key that
// each object carries through the GxSortableObject interface. The table view keeps its cells in
// use in one, sorted by cell index, and finds a cell by its index there. GxSortedObject is a plain
// object with a key, the probe that searches by key alone.
#pragma once

#include <cstdint>

#include "engine/core/base/GxArray.h"

namespace gx::extension {

// The position or key of nothing.
constexpr uint32_t kSortedIndexNone = 0xFFFFFFFF;

class GxSortableObject {
public:
    virtual ~GxSortableObject() = default;
    virtual void setSortKey(uint32_t key) = 0;
    virtual uint32_t sortKey() const = 0;
};

class GxSortedObject : public GxObject, public GxSortableObject {
public:
    explicit GxSortedObject(uint32_t key = 0)
        : m_key(key)
    {
    }
    void setSortKey(uint32_t key) override { m_key = key; }
    uint32_t sortKey() const override { return m_key; }

private:
    uint32_t m_key;
};

class GxArrayForObjectSorting : public GxArray {
public:
    static GxArrayForObjectSorting* create();

    // The position of the first element with the object's key, else the position where an object
    // of that key belongs; kSortedIndexNone for null or an object without a key.
    uint32_t indexOfSorted(GxObject* object) const;
    // Inserted (retained) at indexOfSorted; an object without a key is refused with a log line.
    void insertSorted(GxObject* object);
    // Removes (and releases) the element at the object's place when it has the same key.
    void removeSorted(GxObject* object);
    // The element with exactly this key, or null.
    GxObject* findByKey(uint32_t key) const;
};

}  // namespace gx::extension
