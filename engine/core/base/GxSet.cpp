/*
 * Keeps exactly one reference for each member, however often it is added, and gives it back on
 * removal or destruction. Identity is the address: two objects with equal contents are two
 * members.
 */
#include "engine/core/base/GxSet.h"

#include "engine/core/base/GxDataVisitor.h"

namespace gx {

GxSet::GxSet(const GxSet& other)
    : GxObject()
    , m_members(other.m_members)
{
    // Copying the members copies bare pointers; without these retains both sets would release the
    // same reference.
    for (GxObject* member : m_members) {
        member->retain();
    }
}

GxSet::~GxSet()
{
    releaseAll();
}

GxSet* GxSet::clone() const
{
    return new GxSet(*this);
}

GxSet* GxSet::cloneMutable() const
{
    return clone();
}

bool GxSet::contains(const GxObject* object) const
{
    return m_members.count(const_cast<GxObject*>(object)) != 0;
}

void GxSet::add(GxObject* object)
{
    // The insert reports false for a member already present, which must not be retained twice
    // because remove releases once.
    if (m_members.insert(object).second) {
        object->retain();
    }
}

void GxSet::remove(GxObject* object)
{
    if (m_members.erase(object) != 0) {
        object->release();
    }
}

void GxSet::releaseAll()
{
    // The pointers stay in m_members after losing their references, so this belongs at the end of
    // the set's life.
    for (GxObject* member : m_members) {
        member->release();
    }
}

void GxSet::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitSet(this);
}

}  // namespace gx
