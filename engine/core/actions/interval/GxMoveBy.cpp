/*
 * Sets the node to a start position plus the share t of the distance. m_previousPosition holds
 * what the last step set, so its difference from the node's present position is movement made by
 * others.
 */
#include "engine/core/actions/interval/GxMoveBy.h"

#include "engine/core/scene/GxNode.h"

namespace gx {

GxMoveBy* GxMoveBy::create(float duration, const GxPoint& delta)
{
    auto* action = new GxMoveBy();
    return gxFinishCreate(action, action->initMove(duration, delta));
}

bool GxMoveBy::initMove(float duration, const GxPoint& delta)
{
    m_delta = delta;
    return initDuration(duration);
}

GxObject* GxMoveBy::makeCopy(GxCopyZone* zone)
{
    GxMoveBy* copy = actionCopyTarget<GxMoveBy>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    copy->initMove(getDuration(), m_delta);
    return copy;
}

void GxMoveBy::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (target != nullptr) {
        m_startPosition = target->getPosition();
        m_previousPosition = m_startPosition;
    }
}

void GxMoveBy::update(float t)
{
    GxNode* target = getTarget();
    if (target == nullptr) {
        return;
    }
    // With start 10, delta 20 and t = 0.5 the node is put at 20. If other code then moves it to
    // 25, the next step raises the start to 15, and t = 1 ends at 35 instead of 30.
    m_startPosition = m_startPosition + (target->getPosition() - m_previousPosition);
    const GxPoint position = m_startPosition + m_delta * t;
    target->setPosition(position);
    m_previousPosition = position;
}

GxFiniteTimeAction* GxMoveBy::makeReverse()
{
    return create(getDuration(), -m_delta);
}

}  // namespace gx
