/*
 * Keeps the absolute points apart from the inherited relative ones and derives the latter anew at
 * each start with a node, so the action can start again from another position. The inherited
 * update and makeReverse work on the relative points.
 */
#include "engine/core/actions/interval/GxBezierTo.h"

#include "engine/core/scene/GxNode.h"

namespace gx {

GxBezierTo* GxBezierTo::create(float duration, const gxBezierPoints& points)
{
    auto* action = new GxBezierTo();
    return gxFinishCreate(action, action->initBezier(duration, points));
}

bool GxBezierTo::initBezier(float duration, const gxBezierPoints& points)
{
    m_absolutePoints = points;
    return initDuration(duration);
}

GxObject* GxBezierTo::makeCopy(GxCopyZone* zone)
{
    GxBezierTo* copy = actionCopyTarget<GxBezierTo>(zone);
    GxCopyZone into{copy};
    GxBezierBy::makeCopy(&into);
    copy->initBezier(getDuration(), m_absolutePoints);
    return copy;
}

void GxBezierTo::startOnTarget(GxNode* target)
{
    GxBezierBy::startOnTarget(target);
    if (target == nullptr) {
        return;
    }
    // The base start has just set m_startPosition. From x = 10, an absolute end of 110 becomes a
    // relative 100.
    m_points.endPosition = m_absolutePoints.endPosition - m_startPosition;
    m_points.controlPoint1 = m_absolutePoints.controlPoint1 - m_startPosition;
    m_points.controlPoint2 = m_absolutePoints.controlPoint2 - m_startPosition;
}

}  // namespace gx
