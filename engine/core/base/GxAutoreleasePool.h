// One autorelease pool: each pending entry holds one reference that the next drain drops.
// The same object may be pending several times.
#pragma once

#include "engine/core/base/GxObject.h"

namespace gx {

class GxArray;

class GxAutoreleasePool : public GxObject {
public:
    GxAutoreleasePool();
    ~GxAutoreleasePool() override;

    // Takes one entry of the object per pending autorelease out of the pool, without releasing.
    void removeObject(GxObject* object);
    // Lowers every pending object's autorelease count first and only then releases the entries,
    // so a destructor run by the release never tries to leave this pool again.
    void drain();

    uint32_t pendingCount() const;

private:
    friend class GxAutoreleasePoolStack;
    void addEntry(GxObject* object);

    GxArray* m_pending;
};

}  // namespace gx
