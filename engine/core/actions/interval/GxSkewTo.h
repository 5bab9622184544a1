// GxSkewTo skews a node to given skew angles (degrees), taking the shorter way round from the
// skew the node has when the action starts.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxSkewTo : public GxActionInterval {
public:
    GxSkewTo() = default;
    static GxSkewTo* create(float duration, float endSkewX, float endSkewY);
    virtual bool initSkew(float duration, float endSkewX, float endSkewY);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // Inherited: none (null).

private:
    float m_startSkewX = 0.0f;
    float m_startSkewY = 0.0f;
    float m_endSkewX = 0.0f;
    float m_endSkewY = 0.0f;
    float m_deltaX = 0.0f;
    float m_deltaY = 0.0f;
};

}  // namespace gx
