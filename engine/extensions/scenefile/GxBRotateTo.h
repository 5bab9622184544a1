// GxBRotateTo turns a node to an absolute angle (degrees) for a scene-file timeline. Unlike the
// engine's rotate actions it takes the plain difference between the two angles, so a timeline
// from 350 to 10 degrees turns back through 340 degrees, as the timeline was drawn. The X and Y
// variants turn about one axis through the same steps.
#pragma once

#include "engine/core/actions/GxActionInterval.h"

namespace gx::extension {

class GxBRotateTo : public GxActionInterval {
public:
    // Creation
    GxBRotateTo() = default;
    static GxBRotateTo* create(float duration, float angle);
    bool initRotate(float duration, float angle);

    // Behaviour
    GxObject* makeCopy(GxCopyZone* zone) override;
    // Takes the start angle from the node.
    void startOnTarget(GxNode* target) override;
    void update(float t) override;

protected:
    // The axis the action turns; both axes together here.
    virtual float angleOf(const GxNode& node) const;
    virtual void setAngleOf(GxNode& node, float angle) const;

    // The factory and copy of each variant.
    template <class Rotate>
    static Rotate* createRotation(float duration, float angle)
    {
        auto* action = new Rotate();
        return gxFinishCreate(action, action->initRotate(duration, angle));
    }
    template <class Rotate>
    Rotate* copyRotation(GxCopyZone* zone)
    {
        Rotate* copy = actionCopyTarget<Rotate>(zone);
        GxCopyZone into{copy};
        GxActionInterval::makeCopy(&into);
        copy->initRotate(getDuration(), m_targetAngle);
        return copy;
    }

private:
    float m_startAngle = 0.0f;
    float m_targetAngle = 0.0f;
    float m_difference = 0.0f;
};

}  // namespace gx::extension
