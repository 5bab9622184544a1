// GxEaseBounceInOut bounces away from the start in its first half and onto the end in its second.
#pragma once

#include "engine/core/actions/ease/GxEaseBounce.h"

namespace gx {

class GxEaseBounceInOut : public GxEaseBounce {
public:
    GxEaseBounceInOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseBounceInOut* create(GxActionInterval* inner);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
