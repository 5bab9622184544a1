// RetainRef: a member pointer that keeps a reference to the object it holds, so a class that
// keeps a node or another shared object (a screen's named nodes, a creature's players, the
// frame-animation player's image list) cannot see it destroyed under it. Assignment retains the
// new object before it releases the old one, so assigning the object already held is safe.
// retainObject and releaseObject are the out-of-line retain and release that RetainRef and the
// game's member-binding helpers share.
#pragma once

#include "engine/core/base/GxObject.h"

namespace gx {

// One more reference to the object; nothing for null.
void retainObject(GxObject* object);
// One reference less (the object is destroyed when none is left); nothing for null.
void releaseObject(GxObject* object);

template <class T>
class RetainRef {
public:
    RetainRef() = default;
    // Implicit, so that `member = node;` reads as the assignment it is.
    RetainRef(T* object)
        : m_object(object)
    {
        retainObject(m_object);
    }
    RetainRef(const RetainRef& other)
        : RetainRef(other.m_object)
    {
    }
    RetainRef& operator=(const RetainRef& other)
    {
        T* previous = m_object;
        retainObject(other.m_object);
        m_object = other.m_object;
        releaseObject(previous);
        return *this;
    }
    ~RetainRef() { releaseObject(m_object); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

}  // namespace gx
