// GxEaseElasticInOut swings around the start, then around the end. A period of 0 is replaced by
// 0.45 (0.3 x 1.5) on the first step that needs it, and kept.
#pragma once

#include "engine/core/actions/ease/GxEaseElastic.h"

namespace gx {

class GxEaseElasticInOut : public GxEaseElastic {
public:
    GxEaseElasticInOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseElasticInOut* create(GxActionInterval* inner, float period);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
