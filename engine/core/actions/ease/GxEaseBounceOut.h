// GxEaseBounceOut falls onto the end and bounces there.
#pragma once

#include "engine/core/actions/ease/GxEaseBounce.h"

namespace gx {

class GxEaseBounceOut : public GxEaseBounce {
public:
    GxEaseBounceOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseBounceOut* create(GxActionInterval* inner);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
