// GxActionManager runs every action of the engine. It keeps, per node with actions, one entry with
// the node's actions in the order they were added, advances them once per frame (it is the
// scheduler's lowest-priority update, so actions run before every other update) and removes them
// when they finish or are stopped. Nodes reach it only through their action operations.
//
// An action may stop itself, its node's other actions or all of them from inside its own step:
// the action being stepped is salvaged (held) until its step returns, and the entry being walked
// is deleted only at the end of its turn. An entry retains its node, so a node lives while it has
// actions.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxAction;
class GxNode;
struct GxActionTargetEntry;

class GxActionManager : public GxObject {
public:
    GxActionManager() = default;
    ~GxActionManager() override;
    static GxActionManager* create();

    // Appends the action to the target's entry and starts it on the target at once. A new entry
    // takes the paused flag given; an existing one keeps its own. Adding an action that already
    // runs is not detected (it would be stepped twice per frame).
    void addAction(GxAction* action, GxNode* target, bool paused);
    // Found through the action's original target; an action not running is ignored.
    void removeAction(GxAction* action);
    void removeAllActionsOfTarget(const GxNode* target);
    // Every action of every node, as each node's removeAllActionsOfTarget would; the director's
    // shutdown uses it, so no entry keeps a node (and the node this manager) alive.
    void removeAllActions();
    // The first action, in the order of adding, with the tag; null when none.
    GxAction* findActionByTag(int32_t tag, const GxNode* target) const;
    uint32_t runningActionCount(const GxNode* target) const;
    // Only a target with actions has a paused flag: pausing a target without actions is forgotten.
    void pauseTarget(const GxNode* target);
    void resumeTarget(const GxNode* target);

    // One frame: each entry in the order entries were made, each of its actions in order.
    void update(float dt) override;

private:
    GxActionTargetEntry* findEntry(const GxNode* target) const;
    static void reserveActionSlot(GxActionTargetEntry* entry);
    void removeActionAtIndex(uint32_t index, GxActionTargetEntry* entry);
    void deleteTargetEntry(GxActionTargetEntry* entry);
    void stepEntry(GxActionTargetEntry* entry, float dt);

    GxActionTargetEntry* m_targets = nullptr;
    GxActionTargetEntry* m_currentTarget = nullptr;
    bool m_currentTargetSalvaged = false;
};

}  // namespace gx
