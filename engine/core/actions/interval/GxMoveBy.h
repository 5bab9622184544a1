// GxMoveBy moves a node by a distance. Moves are additive: several can run on one node at once,
// and a position change made by anyone else while they run stays in the result, because each
// step adds what the node moved since the action's previous step to the action's start.
#pragma once

#include "engine/core/actions/GxActionInterval.h"
#include "engine/core/math/GxGeometry.h"

namespace gx {

class GxMoveBy : public GxActionInterval {
public:
    GxMoveBy() = default;
    static GxMoveBy* create(float duration, const GxPoint& delta);
    bool initMove(float duration, const GxPoint& delta);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // A move by the opposite distance.
    GxFiniteTimeAction* makeReverse() override;

protected:
    GxPoint m_delta;
    GxPoint m_startPosition;
    GxPoint m_previousPosition;
};

}  // namespace gx
