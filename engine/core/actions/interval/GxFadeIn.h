// GxFadeIn raises a node's opacity from 0 to 255, through its colour interface; a node without
// one is left alone.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxFadeIn : public GxActionInterval {
public:
    GxFadeIn() = default;
    static GxFadeIn* create(float duration);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // A fade out of the same duration.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
