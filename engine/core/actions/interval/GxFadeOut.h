// GxFadeOut lowers a node's opacity from 255 to 0, through its colour interface; a node without
// one is left alone.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxFadeOut : public GxActionInterval {
public:
    GxFadeOut() = default;
    static GxFadeOut* create(float duration);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // A fade in of the same duration.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
