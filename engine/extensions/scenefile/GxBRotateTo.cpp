/*
 * Stores the node's angle when the action starts, then sets that angle plus t times the difference
 * on each update. Both go through the virtual angleOf and setAngleOf, so a variant replaces only
 * the axis. startOnTarget must run before update.
 */
#include "engine/extensions/scenefile/GxBRotateTo.h"

#include "engine/core/scene/GxNode.h"

namespace gx::extension {

GxBRotateTo* GxBRotateTo::create(float duration, float angle)
{
    return createRotation<GxBRotateTo>(duration, angle);
}

bool GxBRotateTo::initRotate(float duration, float angle)
{
    m_targetAngle = angle;
    return initDuration(duration);
}

GxObject* GxBRotateTo::makeCopy(GxCopyZone* zone)
{
    return copyRotation<GxBRotateTo>(zone);
}

void GxBRotateTo::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (target == nullptr) {
        return;
    }
    m_startAngle = angleOf(*target);
    m_difference = m_targetAngle - m_startAngle;
}

void GxBRotateTo::update(float t)
{
    GxNode* target = getTarget();
    if (target != nullptr) {
        // From 350 to 10 the difference is -340, so t = 0.5 sets 180.
        setAngleOf(*target, m_startAngle + t * m_difference);
    }
}

float GxBRotateTo::angleOf(const GxNode& node) const
{
    return node.getRotation();
}

void GxBRotateTo::setAngleOf(GxNode& node, float angle) const
{
    node.setRotation(angle);
}

}  // namespace gx::extension
