// GxScaleTo scales a node to given scale factors along x and y, from the scales it has when the
// action starts.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxScaleTo : public GxActionInterval {
public:
    GxScaleTo() = default;
    // The same scale along both axes.
    static GxScaleTo* create(float duration, float scale);
    static GxScaleTo* createWithScales(float duration, float scaleX, float scaleY);
    bool initScale(float duration, float scaleX, float scaleY);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // Inherited: none (null).

protected:
    float m_startScaleX = 1.0f;
    float m_startScaleY = 1.0f;
    float m_endScaleX = 1.0f;
    float m_endScaleY = 1.0f;
    float m_deltaX = 0.0f;
    float m_deltaY = 0.0f;
};

}  // namespace gx
