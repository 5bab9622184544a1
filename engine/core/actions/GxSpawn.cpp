/*
 * Runs two actions side by side by giving both the same progress value. Initialisation evens out
 * their durations, since one shared progress can fit only parts of equal length. Starting hands
 * the node to both parts and clears the run flags that update relies on, so a start has to come
 * before the steps.
 */
#include "engine/core/actions/GxSpawn.h"

#include <algorithm>

#include "engine/core/actions/GxDelayTime.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

GxSpawn* GxSpawn::createWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second)
{
    auto* spawn = new GxSpawn();
    return gxFinishCreate(spawn, spawn->initWithPair(first, second));
}

GxSpawn* GxSpawn::create(GxFiniteTimeAction* first, ...)
{
    va_list actions;
    va_start(actions, first);
    GxSpawn* spawn = createWithArgList(first, actions);
    va_end(actions);
    return spawn;
}

GxSpawn* GxSpawn::createWithArgList(GxFiniteTimeAction* first, va_list actions)
{
    return foldActionArgs<GxSpawn>(first, actions);
}

bool GxSpawn::initWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second)
{
    // Checked before anything is changed, so a refused pair leaves the spawn as it was.
    if (first == nullptr || second == nullptr) {
        engineLog("spawn: refused a pair with a missing action");
        return false;
    }
    const float firstDuration = first->getDuration();
    const float secondDuration = second->getDuration();
    initDuration(std::max(firstDuration, secondDuration));
    if (firstDuration > secondDuration) {
        // With durations 3 and 1, the second part becomes itself followed by a delay of 2. Without
        // the delay, the shared progress would stretch the shorter action over the whole 3.
        second = GxSequence::createWithPair(second, GxDelayTime::create(firstDuration - secondDuration));
    } else if (firstDuration < secondDuration) {
        first = GxSequence::createWithPair(first, GxDelayTime::create(secondDuration - firstDuration));
    }
    m_actions.set(first, second);
    return true;
}

GxObject* GxSpawn::makeCopy(GxCopyZone* zone)
{
    GxSpawn* copy = actionCopyTarget<GxSpawn>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    m_actions.initWithCopies(copy);
    return copy;
}

void GxSpawn::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    // Cleared on each start, so a spawn that is started again runs its instant parts again.
    m_instantRan[0] = false;
    m_instantRan[1] = false;
    m_actions.at(0)->startOnTarget(target);
    m_actions.at(1)->startOnTarget(target);
}

void GxSpawn::stop()
{
    // The parts stop before the base does, the opposite of the order in startOnTarget.
    m_actions.at(0)->stop();
    m_actions.at(1)->stop();
    GxActionInterval::stop();
}

void GxSpawn::update(float t)
{
    for (int part = 0; part < 2; ++part) {
        GxFiniteTimeAction* action = m_actions.at(part);
        if (action == nullptr) {
            continue;
        }
        if (action->getDuration() == 0.0f) {
            if (m_instantRan[part]) {
                continue;
            }
            // Set before the update, so each later step of this run skips the part.
            m_instantRan[part] = true;
        }
        action->update(t);
    }
}

GxFiniteTimeAction* GxSpawn::makeReverse()
{
    // The stored parts are reversed, so a shorter action is reversed together with its padding
    // delay.
    GxFiniteTimeAction* first = m_actions.at(0)->makeReverse();
    GxFiniteTimeAction* second = m_actions.at(1)->makeReverse();
    if (first == nullptr || second == nullptr) {
        engineLog("spawn: cannot reverse a spawn around an action without a reverse");
        return nullptr;
    }
    return createWithPair(first, second);
}

}  // namespace gx
