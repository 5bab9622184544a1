// GxEaseBackInOut backs up below the start and overshoots the end, with a larger overshoot.
#pragma once

#include "engine/core/actions/ease/GxActionEase.h"

namespace gx {

class GxEaseBackInOut : public GxActionEase {
public:
    GxEaseBackInOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseBackInOut* create(GxActionInterval* inner);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
