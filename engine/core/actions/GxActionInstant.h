// GxActionInstant is the base of the actions that complete in a single step: the first advance
// applies the effect once and the action has finished. The scene-file timelines build their own
// instant actions on it.
#pragma once

#include "engine/core/actions/GxFiniteTimeAction.h"

namespace gx {

class GxActionInstant : public GxFiniteTimeAction {
public:
    GxActionInstant() = default;

    GxObject* makeCopy(GxCopyZone* zone) override;
    // Always true.
    bool hasFinished() override;
    // update(1) once, whatever dt is.
    void advance(float dt) override;
    void update(float t) override;
    // An autoreleased copy of this action.
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
