/*
 * Evaluates a cubic curve at progress t and places the node at a start position plus that offset.
 * startOnTarget records where the node is, and each update first shifts that start by whatever the
 * node moved since the last step, so update relies on startOnTarget having run.
 */
#include "engine/core/actions/interval/GxBezierBy.h"

#include <cmath>

#include "engine/core/scene/GxNode.h"

namespace gx {

namespace {

// One coordinate of the cubic curve from 0 through the control values c1 and c2 to end.
float bezierAt(float c1, float c2, float end, float t)
{
    // At t = 0.5 the weights are 0.375, 0.375 and 0.125, so c1 = 40, c2 = 80 and end = 80 give 15
    // + 30 + 10 = 55.
    return 3.0f * t * std::pow(1.0f - t, 2.0f) * c1 + 3.0f * std::pow(t, 2.0f) * (1.0f - t) * c2 +
           std::pow(t, 3.0f) * end;
}

}  // namespace

GxBezierBy* GxBezierBy::create(float duration, const gxBezierPoints& points)
{
    auto* action = new GxBezierBy();
    return gxFinishCreate(action, action->initBezier(duration, points));
}

bool GxBezierBy::initBezier(float duration, const gxBezierPoints& points)
{
    m_points = points;
    return initDuration(duration);
}

GxObject* GxBezierBy::makeCopy(GxCopyZone* zone)
{
    GxBezierBy* copy = actionCopyTarget<GxBezierBy>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    copy->GxBezierBy::initBezier(getDuration(), m_points);
    return copy;
}

void GxBezierBy::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (target != nullptr) {
        m_startPosition = target->getPosition();
        m_previousPosition = m_startPosition;
    }
}

void GxBezierBy::update(float t)
{
    GxNode* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const GxPoint offset(bezierAt(m_points.controlPoint1.x, m_points.controlPoint2.x, m_points.endPosition.x, t),
                         bezierAt(m_points.controlPoint1.y, m_points.controlPoint2.y, m_points.endPosition.y, t));
    // Has to read the node before setPosition below overwrites it. If the last step left x at 20
    // and other code made it 25, the start moves by 5 and so does the rest of the path.
    m_startPosition = m_startPosition + (target->getPosition() - m_previousPosition);
    const GxPoint position = m_startPosition + offset;
    target->setPosition(position);
    m_previousPosition = position;
}

GxFiniteTimeAction* GxBezierBy::makeReverse()
{
    // The control points swap places because the curve is now entered from its far end.
    const gxBezierPoints reversed = {-m_points.endPosition, m_points.controlPoint2 - m_points.endPosition,
                                     m_points.controlPoint1 - m_points.endPosition};
    return create(getDuration(), reversed);
}

}  // namespace gx
