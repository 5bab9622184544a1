// GxAction is the contract of everything that changes a node over time. A node hands an action to
// the action manager (GxNode::runAction), which retains it, starts it on the node at once and then
// advances it once per frame until it reports that it has finished; then the manager stops it and
// lets it go. An action that stopped may be started again (composite actions restart their parts).
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxNode;

class GxAction : public GxObject {
public:
    GxAction() = default;

    // A new, unstarted action of the same class (with the same tag), owned by the caller; filled
    // into the zone's object when the zone carries one.
    GxObject* makeCopy(GxCopyZone* zone) override;
    // Applies the action's effect for the progress t in 0..1.
    void update(float t) override;
    virtual bool hasFinished();
    // Remembers the node as target and as original target.
    virtual void startOnTarget(GxNode* target);
    // Forgets the target; the original target stays.
    virtual void stop();
    // Steps by dt seconds of frame time.
    virtual void advance(float dt);

    int32_t getTag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }
    // Not retained: the action manager keeps the node alive while the action runs.
    GxNode* getTarget() const { return m_target; }
    void setTarget(GxNode* target) { m_target = target; }
    // The node the action was last started on; the action manager finds its entry through it.
    GxNode* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(GxNode* target) { m_originalTarget = target; }

private:
    GxNode* m_originalTarget = nullptr;
    GxNode* m_target = nullptr;
    int32_t m_tag = -1;
};

// The object a makeCopy fills: the zone's, or a new T. Each action class fills its own fields and
// hands the same object to its base class's makeCopy.
template <class T>
T* actionCopyTarget(GxCopyZone* zone)
{
    return zone != nullptr && zone->object != nullptr ? static_cast<T*>(zone->object) : new T();
}

}  // namespace gx
