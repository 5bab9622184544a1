// GxActionInterval is the base of the actions that spread a change of one node over a duration.
// It turns the frame time the action manager hands it into a progress t in 0..1 and passes that
// to update, where each concrete kind maps t onto one property of its node. Every start applies
// t = 0 on the first frame and counts time from the following frame. Eases, sequences and spawns
// call update directly with progress values of their own, which may leave 0..1.
#pragma once

#include <cfloat>

#include "engine/core/actions/GxFiniteTimeAction.h"

namespace gx {

// What an interval action stores for a duration of 0 (the float epsilon, 2^-23).
constexpr float kActionMinimumDuration = FLT_EPSILON;

class GxActionInterval : public GxFiniteTimeAction {
public:
    GxActionInterval() = default;
    // 0 becomes kActionMinimumDuration; elapsed 0, first tick ahead. True.
    bool initDuration(float duration);

    // Copies the tag and the duration.
    GxObject* makeCopy(GxCopyZone* zone) override;
    // Elapsed time has reached the duration.
    bool hasFinished() override;
    void startOnTarget(GxNode* target) override;
    // The first call after a start ignores dt; then update with elapsed / duration, clamped to 0..1.
    void advance(float dt) override;
    // Null: a kind without a reverse of its own has none.
    GxFiniteTimeAction* makeReverse() override;

    float getElapsed() const { return m_elapsed; }

private:
    float m_elapsed = 0.0f;
    bool m_firstTick = true;
};

}  // namespace gx
