// GxSequence runs two actions one after the other on the same node; longer lists become nested
// pairs. The first action's share of the whole duration splits the progress between the halves.
// Each half is started lazily, when the progress first reaches it, and stopped as the progress
// leaves it. A progress that jumps over the first half still applies its end state first; one
// that goes back over the split (an overshooting ease) rewinds the second half to its start.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/core/actions/GxActionInterval.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

class GxArray;

class GxSequence : public GxActionInterval {
public:
    // Creation. Null (with a log line) for a missing action.
    GxSequence() = default;
    static GxSequence* createWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second);
    // A null-terminated list folded into pairs from the left; a lone action is paired with an
    // ExtraAction. Null when the first action is null.
    static GxSequence* create(GxFiniteTimeAction* first, ...);
    static GxSequence* createWithArgList(GxFiniteTimeAction* first, va_list actions);
    // The same fold over an array of actions; null for an empty array.
    static GxSequence* createWithArray(GxArray* actions);
    // Duration = the sum of both; both retained.
    bool initWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void stop() override;
    void update(float t) override;
    // Both halves reversed, in the other order; null (with a log line) when one has no reverse.
    GxFiniteTimeAction* makeReverse() override;

    GxFiniteTimeAction* getFirstAction() const { return m_actions.at(0); }
    GxFiniteTimeAction* getSecondAction() const { return m_actions.at(1); }

private:
    // The half that last ran, or kNoHalf before either.
    static constexpr int32_t kNoHalf = -1;

    GxActionPair m_actions;
    // The first half's share of the duration, 0..1.
    float m_split = 0.0f;
    int32_t m_last = kNoHalf;
};

}  // namespace gx
