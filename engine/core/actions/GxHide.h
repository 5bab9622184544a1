// GxHide is the instant action that makes its node invisible; its reverse is a GxShow.
#pragma once

#include "engine/core/actions/GxActionInstant.h"

namespace gx {

class GxHide : public GxActionInstant {
public:
    GxHide() = default;
    static GxHide* create();

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* makeReverse() override;
};

}  // namespace gx
