// GxArray: the engine's ordered array of retained objects (children of nodes, pending autorelease
// entries, cached frames). Elements are compared by pointer; counts and indexes are 32-bit.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"
#include "engine/core/base/gxObjectArray.h"

namespace gx {

class GxArray : public GxObject {
public:
    // Creation
    GxArray();
    ~GxArray() override;
    bool init();
    bool initCapacity(uint32_t capacity);
    static GxArray* create();
    // A null-terminated list of objects; null when the first one is null.
    static GxArray* createWithList(GxObject* first, ...);
    static GxArray* createCopyOf(GxArray* array);
    static GxArray* createReserved(uint32_t capacity);

    // Reading
    uint32_t count() const { return m_storage->count; }
    uint32_t capacity() const { return m_storage->capacity; }
    uint32_t indexOf(const GxObject* object) const;
    // No bounds check beyond a debug assertion: callers keep index < count.
    GxObject* at(uint32_t index) const;
    GxObject* last() const;
    bool contains(const GxObject* object) const;
    GxObject** begin() const { return m_storage->items; }
    GxObject** end() const { return m_storage->items + m_storage->count; }

    // Writing
    void append(GxObject* object);
    void insertAt(GxObject* object, uint32_t index);
    void remove(GxObject* object, bool releaseObject);
    void removeAt(uint32_t index, bool releaseObject);
    void clear();
    void replaceAt(uint32_t index, GxObject* object);

    // Elements whose copy is null (they cannot be copied) are left out of the copy.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void acceptDataVisitor(GxDataVisitor& visitor) const override;

private:
    void resetStorage(uint32_t capacity);

    gxObjectArray* m_storage;
};

}  // namespace gx
