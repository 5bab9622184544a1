// GxShow is the instant action that makes its node visible; its reverse is a GxHide.
#pragma once

#include "engine/core/actions/GxActionInstant.h"

namespace gx {

class GxShow : public GxActionInstant {
public:
    GxShow() = default;
    static GxShow* create();

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
