// The process-wide stack of autorelease pools. The director pushes the first pool when it starts
// and pops the stack after every frame, which drains the frame's autoreleased objects.
#pragma once

#include <cstdint>

namespace gx {

class GxArray;
class GxAutoreleasePool;
class GxObject;

class GxAutoreleasePoolStack {
public:
    static GxAutoreleasePoolStack* getInstance();
    static void destroyInstance();

    GxAutoreleasePoolStack(const GxAutoreleasePoolStack&) = delete;
    GxAutoreleasePoolStack& operator=(const GxAutoreleasePoolStack&) = delete;

    void drainAll();
    void push();
    // Drains the current pool; the bottom pool is never removed.
    void pop();
    void removeObject(GxObject* object);
    // Moves the caller's reference into the current pool (pushing one when there is none).
    void addObject(GxObject* object);

    GxAutoreleasePool* currentPool() const { return m_currentPool; }
    uint32_t poolCount() const;

private:
    GxAutoreleasePoolStack();
    ~GxAutoreleasePoolStack();

    GxArray* m_pools;
    // Not retained separately: m_pools holds the only reference.
    GxAutoreleasePool* m_currentPool = nullptr;
};

}  // namespace gx
