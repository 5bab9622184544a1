// GxBEaseInstant is the "instant" easing of scene-file timelines: the inner action jumps to its
// end value on the segment's first step and holds it, so the value changes at the segment's start.
#pragma once

#include "engine/core/actions/ease/GxActionEase.h"

namespace gx::extension {

class GxBEaseInstant : public GxActionEase {
public:
    GxBEaseInstant() = default;
    // Null (with a log line) for a missing inner action.
    static GxBEaseInstant* create(GxActionInterval* inner);

    // A copy that jumps as well.
    GxObject* makeCopy(GxCopyZone* zone) override;
    // 1 to the inner action for any t >= 0, 0 for t < 0.
    void update(float t) override;
};

}  // namespace gx::extension
