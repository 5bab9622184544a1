/*
 * Wraps a gxObjectArray in a reference-counted object. Searches and changes go through the
 * gxObjectArray functions, while at, last and iteration read the storage directly. Storage exists
 * from construction on, and init or initCapacity swaps it for an empty one, dropping whatever the
 * array held.
 */
#include "engine/core/base/GxArray.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>

#include "engine/core/base/GxDataVisitor.h"

namespace gx {

// Allocates at once because count, begin and end read m_storage without a null check.
GxArray::GxArray()
    : m_storage(gxObjectArrayNew(1))
{
}

GxArray::~GxArray()
{
    gxObjectArrayFree(&m_storage);
}

void GxArray::resetStorage(uint32_t capacity)
{
    gxObjectArrayFree(&m_storage);
    m_storage = gxObjectArrayNew(capacity);
}

bool GxArray::init()
{
    resetStorage(1);
    return true;
}

bool GxArray::initCapacity(uint32_t capacity)
{
    resetStorage(capacity);
    return true;
}

GxArray* GxArray::create()
{
    auto* array = new GxArray();
    return gxFinishCreate(array, array->init());
}

GxArray* GxArray::createWithList(GxObject* first, ...)
{
    GxArray* array = create();
    if (first == nullptr) {
        // The destructor takes the pending pool entry back out, so the drain never meets it.
        array->release();
        return nullptr;
    }
    va_list args;
    va_start(args, first);
    // The list must end in a null of pointer type, since va_arg reads a GxObject* each time.
    for (GxObject* object = first; object != nullptr; object = va_arg(args, GxObject*)) {
        array->append(object);
    }
    va_end(args);
    return array;
}

GxArray* GxArray::createCopyOf(GxArray* array)
{
    // The copy arrives with a reference owned by this method, which autorelease hands to the pool.
    // The source must not be null.
    GxObject* copied = array->copy();
    copied->autorelease();
    return static_cast<GxArray*>(copied);
}

GxArray* GxArray::createReserved(uint32_t capacity)
{
    auto* array = new GxArray();
    return gxFinishCreate(array, array->initCapacity(capacity));
}

uint32_t GxArray::indexOf(const GxObject* object) const
{
    return gxObjectArrayIndexOf(m_storage, object);
}

GxObject* GxArray::at(uint32_t index) const
{
    assert(index < m_storage->count);
    return m_storage->items[index];
}

GxObject* GxArray::last() const
{
    // The count is unsigned, so count - 1 on an empty array would wrap around.
    return m_storage->count == 0 ? nullptr : m_storage->items[m_storage->count - 1];
}

bool GxArray::contains(const GxObject* object) const
{
    return gxObjectArrayContains(m_storage, object);
}

void GxArray::append(GxObject* object)
{
    gxObjectArrayAppend(m_storage, object);
}

void GxArray::insertAt(GxObject* object, uint32_t index)
{
    gxObjectArrayInsertAt(m_storage, object, index);
}

void GxArray::remove(GxObject* object, bool releaseObject)
{
    gxObjectArrayRemove(m_storage, object, releaseObject);
}

void GxArray::removeAt(uint32_t index, bool releaseObject)
{
    gxObjectArrayRemoveAt(m_storage, index, releaseObject);
}

void GxArray::clear()
{
    gxObjectArrayRemoveAll(m_storage);
}

void GxArray::replaceAt(uint32_t index, GxObject* object)
{
    // Inserting first pushes the old element to index + 1: replacing B in A, B, C by X gives A, X,
    // B, C and then A, X, C. This order also keeps an object alive when it replaces itself.
    insertAt(object, index);
    removeAt(index + 1, true);
}

// Copies the elements themselves, not just the pointers. A skipped element moves the later ones
// forward, so indexes can differ from the source.
GxObject* GxArray::makeCopy(GxCopyZone* /*zone*/)
{
    auto* copied = new GxArray();
    copied->initCapacity(std::max<uint32_t>(count(), 1));
    for (GxObject* element : *this) {
        GxObject* elementCopy = element->copy();
        if (elementCopy == nullptr) {
            continue;
        }
        copied->append(elementCopy);
        // append retained the copy, so this drops the reference that copy() gave and leaves the
        // new array as the owner.
        elementCopy->release();
    }
    return copied;
}

void GxArray::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitArray(this);
}

}  // namespace gx
