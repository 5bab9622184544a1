// GxBezierBy moves a node along a cubic Bezier curve given relative to the node's position at the
// start. Like moves, Bezier paths are additive: position changes made by anyone else while the
// path runs stay in the result.
#pragma once

#include "engine/core/actions/GxActionInterval.h"
#include "engine/core/math/GxGeometry.h"

namespace gx {

// The end and the two control points of a Bezier path.
struct gxBezierPoints {
    GxPoint endPosition;
    GxPoint controlPoint1;
    GxPoint controlPoint2;
};

class GxBezierBy : public GxActionInterval {
public:
    GxBezierBy() = default;
    // Points relative to the start.
    static GxBezierBy* create(float duration, const gxBezierPoints& points);
    bool initBezier(float duration, const gxBezierPoints& points);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // The same curve run backwards from its end: {-end, cp2 - end, cp1 - end}.
    GxFiniteTimeAction* makeReverse() override;

    const gxBezierPoints& getPoints() const { return m_points; }

protected:
    gxBezierPoints m_points;
    GxPoint m_startPosition;
    GxPoint m_previousPosition;
};

}  // namespace gx
