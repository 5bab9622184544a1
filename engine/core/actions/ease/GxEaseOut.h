// GxEaseOut ends slowly: the progress raised to the inverse of the rate.
#pragma once

#include "engine/core/actions/ease/GxEaseRateAction.h"

namespace gx {

class GxEaseOut : public GxEaseRateAction {
public:
    GxEaseOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseOut* create(GxActionInterval* inner, float rate);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
