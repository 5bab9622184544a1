// GxEaseElastic is the base of the elastic eases: their curves swing around the start or the end
// with a period, as a spring would.
#pragma once

#include "engine/core/actions/ease/GxActionEase.h"

namespace gx {

// The period the elastic in and out eases use in place of 0, which their curves divide by.
constexpr float kElasticDefaultPeriod = 0.3f;

class GxEaseElastic : public GxActionEase {
public:
    // initWithAction, then the period.
    bool initWithPeriod(GxActionInterval* inner, float period);

    float getPeriod() const { return m_period; }

protected:
    GxEaseElastic() = default;
    void setPeriod(float period) { m_period = period; }
    // The period, with 0 (which can come from data files) replaced by kElasticDefaultPeriod and
    // a log line.
    static float usablePeriod(float period);
    // sin((u - p/4) x 2 pi / p), the swing shared by the elastic curves.
    static float swing(float u, float period);

private:
    float m_period = 0.0f;
};

}  // namespace gx
