// GxActionEase wraps one interval action (the inner action) and changes the pace at which it
// runs: the ease is stepped like any interval action, and each progress value it receives is
// remapped by a curve before it reaches the inner action's update. The base class passes the
// progress on unchanged; the concrete eases (power, elastic, bounce and back curves, each as in,
// out and in-out) remap it, and some curves overshoot 0..1. The inner action's own elapsed time
// is not used. The scene-file timelines make every ease of the program.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxActionEase : public GxActionInterval {
public:
    // Creation. Null (with a log line) for a missing inner action.
    GxActionEase() = default;
    ~GxActionEase() override;
    static GxActionEase* create(GxActionInterval* inner);
    // The inner action's duration; the inner action retained.
    bool initWithAction(GxActionInterval* inner);

    // Copies the tag and the duration, and the inner action.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Starts the inner action on the same node.
    void startOnTarget(GxNode* target) override;
    // Stops the inner action first.
    void stop() override;
    // An ease around the inner action's reverse; null (with a log line) when it has none.
    GxFiniteTimeAction* makeReverse() override;

    virtual GxActionInterval* getInnerAction();

protected:
    // The inner action's update, when there is an inner action.
    void updateInner(float t);
    // A copy of the inner action for a copy of the ease, owned by the caller.
    GxActionInterval* copyInner() const;
    // The ease make(inner) builds around the inner action's reverse; null, with one log line,
    // when the inner action has no reverse (or its reverse is no interval action).
    template <class Make>
    GxFiniteTimeAction* reverseAround(Make make)
    {
        GxActionInterval* reversed = reverseOfInner();
        return reversed != nullptr ? make(reversed) : nullptr;
    }
    // The concrete eases' copy: a new ease around a copy of the inner action, without the tag.
    template <class Ease>
    Ease* copyEase(GxCopyZone* zone)
    {
        Ease* copy = actionCopyTarget<Ease>(zone);
        GxActionInterval* inner = copyInner();
        copy->initWithAction(inner);
        gxSafeRelease(inner);
        return copy;
    }

private:
    GxActionInterval* reverseOfInner();

    GxActionInterval* m_inner = nullptr;
};

}  // namespace gx
