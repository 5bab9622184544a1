// GxEaseBounce is the base of the bounce eases and owns the bounce curve they share: a fall that
// bounces three times, each bounce smaller, before it comes to rest at 1.
#pragma once

#include "engine/core/actions/ease/GxActionEase.h"

namespace gx {

class GxEaseBounce : public GxActionEase {
public:
    // The bounce at progress t; its thresholds are compared in double precision.
    static float bounceCurve(float t);

protected:
    GxEaseBounce() = default;
};

}  // namespace gx
