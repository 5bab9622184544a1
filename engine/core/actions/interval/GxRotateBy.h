// GxRotateBy turns a node by an angle about each of its two rotation axes (degrees, clockwise),
// starting from the rotation the node has when the action starts.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxRotateBy : public GxActionInterval {
public:
    GxRotateBy() = default;
    // The same angle about both axes.
    static GxRotateBy* create(float duration, float angle);
    static GxRotateBy* createWithAngles(float duration, float angleX, float angleY);
    bool initRotate(float duration, float angleX, float angleY);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // The opposite angles.
    GxFiniteTimeAction* makeReverse() override;

private:
    float m_angleX = 0.0f;
    float m_startAngleX = 0.0f;
    float m_angleY = 0.0f;
    float m_startAngleY = 0.0f;
};

}  // namespace gx
