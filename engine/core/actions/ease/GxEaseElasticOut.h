// GxEaseElasticOut overshoots the end and swings around it with shrinking amplitude.
#pragma once

#include "engine/core/actions/ease/GxEaseElastic.h"

namespace gx {

class GxEaseElasticOut : public GxEaseElastic {
public:
    GxEaseElasticOut() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseElasticOut* create(GxActionInterval* inner, float period);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
