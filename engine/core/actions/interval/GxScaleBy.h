// GxScaleBy multiplies a node's scales by given factors, from the scales it has when the action
// starts.
#pragma once

#include "engine/core/actions/interval/GxScaleTo.h"

namespace gx {

class GxScaleBy : public GxScaleTo {
public:
    GxScaleBy() = default;
    // The same factor along both axes.
    static GxScaleBy* create(float duration, float factor);
    static GxScaleBy* createWithScales(float duration, float factorX, float factorY);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    // A scale by the inverse factors.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
