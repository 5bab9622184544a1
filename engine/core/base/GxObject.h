// GxObject is the base of every engine and game object: a reference count that starts at 1,
// a process-wide identity number, a copy operation and the per-frame autorelease hand-over.
// Factories hand new objects to the current autorelease pool; holders retain what they keep.
#pragma once

#include <cstdint>

namespace gx {

class GxObject;
class GxDataVisitor;

// The object a makeCopy call fills; null asks the callee to make a new object of its own class.
struct GxCopyZone {
    GxObject* object = nullptr;
};

class GxCopying {
public:
    virtual ~GxCopying() = default;
    virtual GxObject* makeCopy(GxCopyZone* zone) = 0;
};

class GxObject : public GxCopying {
public:
    GxObject();
    GxObject(const GxObject&) = delete;
    GxObject& operator=(const GxObject&) = delete;

    // The base class has nothing to copy and returns null.
    GxObject* makeCopy(GxCopyZone* zone) override;
    ~GxObject() override;
    // True only for this very object; value classes compare their contents.
    virtual bool equals(const GxObject* other) const;
    virtual void acceptDataVisitor(GxDataVisitor& visitor) const;
    // The per-frame callback of the scheduler's update entries; empty here.
    virtual void update(float dt);

    void retain();
    void release();
    // Hands one reference to the current autorelease pool; returns this object.
    GxObject* autorelease();
    // makeCopy with no zone: the caller owns the result.
    GxObject* copy();

    uint32_t getReferenceCount() const { return m_referenceCount; }
    uint32_t getObjectId() const { return m_objectId; }
    int32_t getScriptObjectId() const { return m_scriptObjectId; }
    uint32_t getAutoreleaseCount() const { return m_autoreleaseCount; }
    // How many objects exist right now: a screen left and opened again must come back to the same
    // figure, so long runs use it to find what a screen leaks.
    static uint32_t getLiveObjectCount();

private:
    friend class GxAutoreleasePool;
    friend class GxAutoreleasePoolStack;

    uint32_t m_objectId;
    int32_t m_scriptObjectId = 0;
    uint32_t m_referenceCount = 1;
    // Entries of this object still pending in autorelease pools.
    uint32_t m_autoreleaseCount = 0;
};

// Ends a two-phase creation: an object whose initialiser failed is deleted and null returned;
// a good one is handed to the autorelease pool.
template <class T>
T* gxFinishCreate(T* object, bool initialised)
{
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Releases a possibly null object.
inline void gxSafeRelease(GxObject* object)
{
    if (object != nullptr) {
        object->release();
    }
}

inline void gxSafeRetain(GxObject* object)
{
    if (object != nullptr) {
        object->retain();
    }
}

// Retains the new object and releases the one held before; nothing when they are the same.
template <class T>
void gxReplaceRetained(T** field, T* object)
{
    if (object == *field) {
        return;
    }
    gxSafeRetain(object);
    gxSafeRelease(*field);
    *field = object;
}

}  // namespace gx
