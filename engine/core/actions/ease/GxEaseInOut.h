// GxEaseInOut starts and ends slowly: the power curve on each half of the progress.
#pragma once

#include "engine/core/actions/ease/GxEaseRateAction.h"

namespace gx {

class GxEaseInOut : public GxEaseRateAction {
public:
    GxEaseInOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseInOut* create(GxActionInterval* inner, float rate);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
