// GxSet: a set of retained objects ordered by address. The touch dispatcher passes touches in it
// and shrinks a private copy while dispatching.
#pragma once

#include <cstdint>
#include <set>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxSet : public GxObject {
public:
    using Members = std::set<GxObject*>;
    using const_iterator = Members::const_iterator;

    // Creation
    GxSet() = default;
    // Shares the other set's members, each retained once more.
    GxSet(const GxSet& other);
    GxSet& operator=(const GxSet&) = delete;
    ~GxSet() override;
    // A copy owned by the caller (reference count 1, not autoreleased).
    GxSet* clone() const;
    GxSet* cloneMutable() const;

    // Reading
    uint32_t count() const { return static_cast<uint32_t>(m_members.size()); }
    bool contains(const GxObject* object) const;
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }

    // Writing
    void add(GxObject* object);
    void remove(GxObject* object);

    void acceptDataVisitor(GxDataVisitor& visitor) const override;

private:
    void releaseAll();

    Members m_members;
};

}  // namespace gx
