/*
 * Owns the autorelease pools and the pointer to the one that currently receives objects. An object
 * handed to addObject waits in that pool until pop or drainAll drains it. The instance is made on
 * first use, and the first addObject pushes a pool if there is none.
 */
#include "engine/core/base/GxAutoreleasePoolStack.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxAutoreleasePool.h"

namespace gx {

namespace {
GxAutoreleasePoolStack* s_instance = nullptr;
}  // namespace

GxAutoreleasePoolStack* GxAutoreleasePoolStack::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxAutoreleasePoolStack();
    }
    return s_instance;
}

void GxAutoreleasePoolStack::destroyInstance()
{
    // The instance stays reachable while it is torn down: objects released by the final
    // drain may still ask for it.
    delete s_instance;
    s_instance = nullptr;
}

GxAutoreleasePoolStack::GxAutoreleasePoolStack()
    : m_pools(new GxArray())
{
}

GxAutoreleasePoolStack::~GxAutoreleasePoolStack()
{
    drainAll();
    // Cleared before the pool is removed, so a removeObject call arriving during teardown does
    // nothing instead of following a dangling pointer.
    m_currentPool = nullptr;
    if (m_pools->count() > 0) {
        m_pools->removeAt(0, true);
    }
    m_pools->release();
}

uint32_t GxAutoreleasePoolStack::poolCount() const
{
    return m_pools->count();
}

void GxAutoreleasePoolStack::drainAll()
{
    for (uint32_t i = 0; i < m_pools->count(); ++i) {
        static_cast<GxAutoreleasePool*>(m_pools->at(i))->drain();
    }
}

void GxAutoreleasePoolStack::push()
{
    auto* pool = new GxAutoreleasePool();
    m_currentPool = pool;
    m_pools->append(pool);
    pool->release();
}

void GxAutoreleasePoolStack::pop()
{
    if (m_currentPool == nullptr) {
        return;
    }
    const uint32_t poolCount = m_pools->count();
    m_currentPool->drain();
    // With two pools, index 1 is removed and index 0 becomes current; with one, the pool is only
    // drained and stays current.
    if (poolCount >= 2) {
        m_pools->removeAt(poolCount - 1, true);
        m_currentPool = static_cast<GxAutoreleasePool*>(m_pools->at(poolCount - 2));
    }
}

void GxAutoreleasePoolStack::removeObject(GxObject* object)
{
    if (m_currentPool != nullptr) {
        m_currentPool->removeObject(object);
    }
}

void GxAutoreleasePoolStack::addObject(GxObject* object)
{
    if (m_currentPool == nullptr) {
        push();
    }
    m_currentPool->addEntry(object);
    // Comes after addEntry, whose entry already holds a reference, so this release cannot destroy
    // the object.
    object->release();
}

}  // namespace gx
