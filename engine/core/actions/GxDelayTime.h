// GxDelayTime is the interval action that changes nothing: it only takes time, inside sequences
// and as the padding of the shorter part of a spawn.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxDelayTime : public GxActionInterval {
public:
    GxDelayTime() = default;
    static GxDelayTime* create(float duration);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Another delay of the same duration.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
