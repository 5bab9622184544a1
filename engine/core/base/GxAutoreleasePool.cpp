/*
 * Holds objects whose release is postponed until the next drain. An object's autorelease count
 * goes up with each entry added and down as drain passes that entry.
 */
#include "engine/core/base/GxAutoreleasePool.h"

#include "engine/core/base/GxArray.h"

namespace gx {

GxAutoreleasePool::GxAutoreleasePool()
    : m_pending(new GxArray())
{
}

GxAutoreleasePool::~GxAutoreleasePool()
{
    m_pending->release();
}

uint32_t GxAutoreleasePool::pendingCount() const
{
    return m_pending->count();
}

void GxAutoreleasePool::addEntry(GxObject* object)
{
    m_pending->append(object);
    ++object->m_autoreleaseCount;
}

void GxAutoreleasePool::removeObject(GxObject* object)
{
    for (uint32_t i = 0; i < object->m_autoreleaseCount; ++i) {
        m_pending->remove(object, false);
    }
}

void GxAutoreleasePool::drain()
{
    if (m_pending->count() == 0) {
        return;
    }
    // An object added twice is met twice here, so its count falls from 2 to 0 before clear.
    for (uint32_t i = m_pending->count(); i > 0; --i) {
        --m_pending->at(i - 1)->m_autoreleaseCount;
    }
    m_pending->clear();
}

}  // namespace gx
