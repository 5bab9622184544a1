/*
 * Records the node's scales and their distance from the goal at the start, then sets start plus t
 * times that distance on each step. initScale just stores two numbers; startOnTarget settles what
 * they mean, which lets a derived class read them differently.
 */
#include "engine/core/actions/interval/GxScaleTo.h"

#include "engine/core/scene/GxNode.h"

namespace gx {

GxScaleTo* GxScaleTo::create(float duration, float scale)
{
    return createWithScales(duration, scale, scale);
}

GxScaleTo* GxScaleTo::createWithScales(float duration, float scaleX, float scaleY)
{
    auto* action = new GxScaleTo();
    return gxFinishCreate(action, action->initScale(duration, scaleX, scaleY));
}

bool GxScaleTo::initScale(float duration, float scaleX, float scaleY)
{
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return initDuration(duration);
}

GxObject* GxScaleTo::makeCopy(GxCopyZone* zone)
{
    GxScaleTo* copy = actionCopyTarget<GxScaleTo>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    // A GxScaleBy copy comes through here too and receives its factors as the end scales.
    copy->initScale(getDuration(), m_endScaleX, m_endScaleY);
    return copy;
}

void GxScaleTo::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (target == nullptr) {
        return;
    }
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
}

void GxScaleTo::update(float t)
{
    GxNode* target = getTarget();
    if (target == nullptr) {
        return;
    }
    // From 2 to 0.5 the delta is -1.5, so t = 0.5 sets 1.25.
    target->setScaleX(m_startScaleX + t * m_deltaX);
    target->setScaleY(m_startScaleY + t * m_deltaY);
}

}  // namespace gx
