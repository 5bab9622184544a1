// GxEaseElasticIn swings around the start with growing amplitude before it leaves for the end.
#pragma once

#include "engine/core/actions/ease/GxEaseElastic.h"

namespace gx {

class GxEaseElasticIn : public GxEaseElastic {
public:
    GxEaseElasticIn() = default;
    // Null (with a log line) for a missing inner action.
    static GxEaseElasticIn* create(GxActionInterval* inner, float period);

    // Around a copy of the inner action; the tag is not carried.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Null (with a log line) when the inner action has no reverse.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
