/*
 * Keeps a hash of entries keyed by node pointer and walks it once per frame, stepping each
 * unpaused node's actions by index. Actions can add or remove actions while they run, so the
 * removal methods and the walk share state: m_currentTarget and currentAction mark what is in use,
 * and the salvaged flags postpone its destruction. An entry is created by a node's first action
 * and deleted with its last, at once or, for the entry being walked, at the end of its turn.
 */
#include "engine/core/actions/GxActionManager.h"

#include <uthash.h>

#include <cstdlib>

#include "engine/core/actions/GxAction.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/base/gxMemory.h"
#include "engine/core/base/gxObjectArray.h"

namespace gx {

// One node's actions; the entry holds the node's reference while it exists.
struct GxActionTargetEntry {
    gxObjectArray* actions;
    GxNode* target;
    // The walk's position in actions; removals shift it back.
    uint32_t actionIndex;
    GxAction* currentAction;
    // Set when a removal took an extra retain on currentAction; stepEntry must release it exactly
    // once.
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {
constexpr uint32_t kActionListCapacity = 4;

GxAction* actionAt(const GxActionTargetEntry* entry, uint32_t index)
{
    return static_cast<GxAction*>(entry->actions->items[index]);
}
}  // namespace

GxActionManager::~GxActionManager()
{
    removeAllActions();
}

GxActionManager* GxActionManager::create()
{
    return gxFinishCreate(new GxActionManager(), true);
}

GxActionTargetEntry* GxActionManager::findEntry(const GxNode* target) const
{
    GxActionTargetEntry* entry = nullptr;
    // The key is the pointer value itself, hence the address of the local. A null target finds
    // nothing, because addAction refuses it.
    HASH_FIND_PTR(m_targets, &target, entry);
    return entry;
}

void GxActionManager::reserveActionSlot(GxActionTargetEntry* entry)
{
    // Must run before each append, which does not grow the array. The first action allocates room
    // for four; the fifth finds count equal to capacity and makes it grow.
    if (entry->actions == nullptr) {
        entry->actions = gxObjectArrayNew(kActionListCapacity);
    } else if (entry->actions->count == entry->actions->capacity) {
        gxObjectArrayDouble(entry->actions);
    }
}

void GxActionManager::addAction(GxAction* action, GxNode* target, bool paused)
{
    if (action == nullptr || target == nullptr) {
        engineLog("action manager: refused to add an action without an action or a target");
        return;
    }
    GxActionTargetEntry* entry = findEntry(target);
    if (entry == nullptr) {
        // Relies on zeroed memory: a null array tells reserveActionSlot to allocate, and no action
        // is current yet.
        entry = static_cast<GxActionTargetEntry*>(gxCheckedCalloc(1, sizeof(GxActionTargetEntry)));
        entry->paused = paused;
        entry->target = target;
        target->retain();
        // The macro reads the key from entry->target, so that field has to be filled in first.
        HASH_ADD_PTR(m_targets, target, entry);
    }
    reserveActionSlot(entry);
    gxObjectArrayAppendNoGrow(entry->actions, action);
    // Comes after the append, so the action is already listed and can be found if its start
    // reaches this manager.
    action->startOnTarget(target);
}

void GxActionManager::removeAction(GxAction* action)
{
    if (action == nullptr) {
        return;
    }
    GxActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    if (entry == nullptr || entry->actions == nullptr) {
        return;
    }
    const uint32_t index = gxObjectArrayIndexOf(entry->actions, action);
    if (index != kGxNotFound) {
        removeActionAtIndex(index, entry);
    }
}

void GxActionManager::removeActionAtIndex(uint32_t index, GxActionTargetEntry* entry)
{
    GxAction* action = actionAt(entry, index);
    // Dropping the array's reference could destroy the action inside its own advance, so it is
    // held first. The flag prevents a second retain, which stepEntry's single release would not
    // balance.
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    gxObjectArrayRemoveAt(entry->actions, index, true);
    // Keeps update's walk on the action that followed the removed one. The index is unsigned: from
    // 0 it wraps, and the walk's increment brings it back to 0.
    if (entry->actionIndex >= index) {
        // With A, B, C and the walk at 1, removing B gives 0 and the increment returns to 1, now
        // C. Removing C instead leaves the walk at 1.
        --entry->actionIndex;
    }
    if (entry->actions->count == 0) {
        // The walk still needs this entry's links and array, so update deletes it later.
        if (entry == m_currentTarget) {
            m_currentTargetSalvaged = true;
        } else {
            deleteTargetEntry(entry);
        }
    }
}

void GxActionManager::removeAllActions()
{
    GxActionTargetEntry* entry = nullptr;
    GxActionTargetEntry* next = nullptr;
    // This form of iteration fetches the next entry beforehand, since the body may free the
    // current one.
    HASH_ITER(hh, m_targets, entry, next)
    {
        removeAllActionsOfTarget(entry->target);
    }
}

void GxActionManager::removeAllActionsOfTarget(const GxNode* target)
{
    if (target == nullptr) {
        return;
    }
    GxActionTargetEntry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    if (entry->currentAction != nullptr && !entry->currentActionSalvaged &&
        gxObjectArrayContains(entry->actions, entry->currentAction)) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    // The walk index needs no correction: with the count at 0, the loop in stepEntry ends at its
    // next test.
    gxObjectArrayRemoveAll(entry->actions);
    if (entry == m_currentTarget) {
        m_currentTargetSalvaged = true;
    } else {
        deleteTargetEntry(entry);
    }
}

void GxActionManager::deleteTargetEntry(GxActionTargetEntry* entry)
{
    // Saved because the entry is freed before the node is released. Unlinking has to precede the
    // free, as the hash links live inside the entry.
    GxNode* target = entry->target;
    gxObjectArrayFree(&entry->actions);
    HASH_DEL(m_targets, entry);
    std::free(entry);
    // Last: the node's destruction may reach this manager again.
    target->release();
}

GxAction* GxActionManager::findActionByTag(int32_t tag, const GxNode* target) const
{
    const GxActionTargetEntry* entry = findEntry(target);
    if (entry == nullptr || entry->actions == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < entry->actions->count; ++i) {
        GxAction* action = actionAt(entry, i);
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

uint32_t GxActionManager::runningActionCount(const GxNode* target) const
{
    const GxActionTargetEntry* entry = findEntry(target);
    return entry != nullptr && entry->actions != nullptr ? entry->actions->count : 0;
}

void GxActionManager::pauseTarget(const GxNode* target)
{
    if (GxActionTargetEntry* entry = findEntry(target)) {
        entry->paused = true;
    }
}

void GxActionManager::resumeTarget(const GxNode* target)
{
    if (GxActionTargetEntry* entry = findEntry(target)) {
        entry->paused = false;
    }
}

void GxActionManager::stepEntry(GxActionTargetEntry* entry, float dt)
{
    // The count is read again at every step: actions add and remove actions.
    for (entry->actionIndex = 0; entry->actions != nullptr && entry->actionIndex < entry->actions->count;
         ++entry->actionIndex) {
        entry->currentAction = actionAt(entry, entry->actionIndex);
        if (entry->currentAction == nullptr) {
            continue;
        }
        // Cleared for each action, so a hold taken for an earlier one is not released again here.
        entry->currentActionSalvaged = false;
        entry->currentAction->advance(dt);
        // A removed action is neither asked whether it has finished nor stopped here.
        if (entry->currentActionSalvaged) {
            // It has left the array already; this drops the hold taken when it was removed.
            entry->currentAction->release();
        } else if (entry->currentAction->hasFinished()) {
            entry->currentAction->stop();
            GxAction* finished = entry->currentAction;
            // Cleared before the removal, so removeActionAtIndex does not salvage an action whose
            // step is over. The removal finds the entry through the original target, which must
            // therefore outlast stop.
            entry->currentAction = nullptr;
            removeAction(finished);
        }
        entry->currentAction = nullptr;
    }
}

void GxActionManager::update(float dt)
{
    GxActionTargetEntry* entry = m_targets;
    // Entries made during the walk join the end of the list, so they are still reached in this
    // frame.
    while (entry != nullptr) {
        m_currentTarget = entry;
        m_currentTargetSalvaged = false;
        if (!entry->paused) {
            stepEntry(entry, dt);
        }
        // Taken after the actions ran (they may delete other entries) and before this entry goes.
        auto* next = static_cast<GxActionTargetEntry*>(entry->hh.next);
        // The count is tested as well as the flag: an action may clear its node's actions and then
        // add a new one, and the entry must then survive.
        if (m_currentTargetSalvaged && (entry->actions == nullptr || entry->actions->count == 0)) {
            deleteTargetEntry(entry);
        }
        entry = next;
    }
    m_currentTarget = nullptr;
}

}  // namespace gx
