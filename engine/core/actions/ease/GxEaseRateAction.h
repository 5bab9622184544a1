// GxEaseRateAction is the base of the power eases: their curves raise the progress to a rate.
#pragma once

#include "engine/core/actions/ease/GxActionEase.h"

namespace gx {

class GxEaseRateAction : public GxActionEase {
public:
    // initWithAction, then the rate.
    bool initWithRate(GxActionInterval* inner, float rate);

    float getRate() const { return m_rate; }

protected:
    GxEaseRateAction() = default;
    void setRate(float rate) { m_rate = rate; }

private:
    float m_rate = 0.0f;
};

}  // namespace gx
