/*
 * Adds the share t of each angle to the rotation recorded at the start, with x and y handled
 * independently. Steps are computed from that start and not from the node's present rotation, so a
 * rotation set by other code during the run is overwritten by the next update.
 */
#include "engine/core/actions/interval/GxRotateBy.h"

#include "engine/core/scene/GxNode.h"

namespace gx {

GxRotateBy* GxRotateBy::create(float duration, float angle)
{
    return createWithAngles(duration, angle, angle);
}

GxRotateBy* GxRotateBy::createWithAngles(float duration, float angleX, float angleY)
{
    auto* action = new GxRotateBy();
    return gxFinishCreate(action, action->initRotate(duration, angleX, angleY));
}

bool GxRotateBy::initRotate(float duration, float angleX, float angleY)
{
    m_angleX = angleX;
    m_angleY = angleY;
    return initDuration(duration);
}

GxObject* GxRotateBy::makeCopy(GxCopyZone* zone)
{
    GxRotateBy* copy = actionCopyTarget<GxRotateBy>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    // The start angles need no copying, since startOnTarget reads them from the node.
    copy->initRotate(getDuration(), m_angleX, m_angleY);
    return copy;
}

void GxRotateBy::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (target != nullptr) {
        m_startAngleX = target->getRotationX();
        m_startAngleY = target->getRotationY();
    }
}

void GxRotateBy::update(float t)
{
    GxNode* target = getTarget();
    if (target == nullptr) {
        return;
    }
    // Nothing is wrapped here: from 350, an angle of 20 ends by setting 370, and an angle of 720
    // makes two full turns.
    target->setRotationX(m_startAngleX + t * m_angleX);
    target->setRotationY(m_startAngleY + t * m_angleY);
}

GxFiniteTimeAction* GxRotateBy::makeReverse()
{
    return createWithAngles(getDuration(), -m_angleX, -m_angleY);
}

}  // namespace gx
