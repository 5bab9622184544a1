// ExtraAction is the do-nothing action of duration 0 that completes a sequence or spawn made of a
// single action, so that every composite has two parts.
#pragma once

#include "engine/core/actions/GxFiniteTimeAction.h"

namespace gx {

class ExtraAction : public GxFiniteTimeAction {
public:
    ExtraAction() = default;
    static ExtraAction* create();

    // A new ExtraAction owned by the caller.
    GxObject* makeCopy(GxCopyZone* zone) override;
    // Always true.
    bool hasFinished() override;
    void advance(float dt) override;
    void update(float t) override;
    // A new, autoreleased ExtraAction.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
