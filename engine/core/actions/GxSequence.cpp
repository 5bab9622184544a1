/*
 * Maps one progress value onto two child actions and drives them through update directly, never
 * through advance. Starting computes the split and forgets which half ran; update then starts,
 * finishes or rewinds halves as the progress crosses the split, and stop ends the half that ran
 * last. Longer lists reach this class as nested pairs, so a, b, c becomes ((a, b), c).
 */
#include "engine/core/actions/GxSequence.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

GxSequence* GxSequence::createWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second)
{
    auto* sequence = new GxSequence();
    return gxFinishCreate(sequence, sequence->initWithPair(first, second));
}

GxSequence* GxSequence::create(GxFiniteTimeAction* first, ...)
{
    va_list actions;
    va_start(actions, first);
    GxSequence* sequence = createWithArgList(first, actions);
    va_end(actions);
    return sequence;
}

GxSequence* GxSequence::createWithArgList(GxFiniteTimeAction* first, va_list actions)
{
    return foldActionArgs<GxSequence>(first, actions);
}

GxSequence* GxSequence::createWithArray(GxArray* actions)
{
    if (actions == nullptr || actions->count() == 0) {
        return nullptr;
    }
    // Checks every element before building anything, which the unchecked casts below depend on. A
    // null element fails the cast and is refused too.
    for (GxObject* object : *actions) {
        if (dynamic_cast<GxFiniteTimeAction*>(object) == nullptr) {
            engineLog("sequence: refused an array element that is not a finite-time action");
            return nullptr;
        }
    }
    // Element 0 seeds the fold, so the supplier starts at 1 and returns null once the array is
    // used up.
    uint32_t next = 1;
    return foldActionsIntoPairs<GxSequence>(static_cast<GxFiniteTimeAction*>(actions->at(0)), [actions, &next] {
        return next < actions->count() ? static_cast<GxFiniteTimeAction*>(actions->at(next++)) : nullptr;
    });
}

bool GxSequence::initWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second)
{
    if (first == nullptr || second == nullptr) {
        engineLog("sequence: refused a pair with a missing action");
        return false;
    }
    // Two instant actions sum to 0, which initDuration replaces with the minimum, so startOnTarget
    // never divides by that zero.
    initDuration(first->getDuration() + second->getDuration());
    m_actions.set(first, second);
    return true;
}

GxObject* GxSequence::makeCopy(GxCopyZone* zone)
{
    GxSequence* copy = actionCopyTarget<GxSequence>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    m_actions.initWithCopies(copy);
    return copy;
}

void GxSequence::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    // A first half of 1 second and a second of 3 give 0.25.
    m_split = m_actions.at(0)->getDuration() / getDuration();
    m_last = kNoHalf;
}

void GxSequence::stop()
{
    // Only the last half can still be running; update stops a half when it leaves it.
    if (m_last != kNoHalf) {
        m_actions.at(m_last)->stop();
    }
    GxActionInterval::stop();
}

void GxSequence::update(float t)
{
    int32_t found = 0;
    float halfProgress = 0.0f;
    if (t < m_split) {
        // A split of 0 gets here only with a negative t, and the fixed 1 avoids dividing by zero.
        halfProgress = m_split != 0.0f ? t / m_split : 1.0f;
    } else {
        found = 1;
        // With a split of 0.25, t = 0.5 gives 0.25 / 0.75, a third of the second half. A split of
        // 1 means an instant second half, where the division would be 0 / 0.
        halfProgress = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
    }
    GxFiniteTimeAction* first = m_actions.at(0);
    GxFiniteTimeAction* second = m_actions.at(1);
    if (found == 1) {
        if (m_last == kNoHalf) {
            // The time jumped over the first half: it still gets its end state.
            first->startOnTarget(getTarget());
            first->update(1.0f);
            first->stop();
        } else if (m_last == 0) {
            first->update(1.0f);
            first->stop();
        }
    } else if (m_last == 1) {
        // The time went back over the split.
        second->update(0.0f);
        second->stop();
    }
    GxFiniteTimeAction* half = m_actions.at(found);
    // An instant half that has run stays done, so it never runs twice in a row.
    if (found == m_last && half->hasFinished()) {
        return;
    }
    // The other half has been ended by now, so this one starts from the state it left on the node.
    if (found != m_last) {
        half->startOnTarget(getTarget());
    }
    half->update(halfProgress);
    m_last = found;
}

GxFiniteTimeAction* GxSequence::makeReverse()
{
    GxFiniteTimeAction* second = m_actions.at(1)->makeReverse();
    GxFiniteTimeAction* first = m_actions.at(0)->makeReverse();
    if (first == nullptr || second == nullptr) {
        engineLog("sequence: cannot reverse a sequence around an action without a reverse");
        return nullptr;
    }
    return createWithPair(second, first);
}

}  // namespace gx
