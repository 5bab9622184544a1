/*
 * Turns a goal position into the inherited distance at each start with a node, then leaves the
 * steps to GxMoveBy::update.
 */
#include "engine/core/actions/interval/GxMoveTo.h"

#include "engine/core/scene/GxNode.h"

namespace gx {

GxMoveTo* GxMoveTo::create(float duration, const GxPoint& endPosition)
{
    auto* action = new GxMoveTo();
    return gxFinishCreate(action, action->initMoveTo(duration, endPosition));
}

bool GxMoveTo::initMoveTo(float duration, const GxPoint& endPosition)
{
    m_endPosition = endPosition;
    return initDuration(duration);
}

GxObject* GxMoveTo::makeCopy(GxCopyZone* zone)
{
    GxMoveTo* copy = actionCopyTarget<GxMoveTo>(zone);
    GxCopyZone into{copy};
    GxMoveBy::makeCopy(&into);
    copy->initMoveTo(getDuration(), m_endPosition);
    return copy;
}

void GxMoveTo::startOnTarget(GxNode* target)
{
    GxMoveBy::startOnTarget(target);
    if (target != nullptr) {
        // From x = 30 to 100 the distance is 70. A shift of 5 by other code during the move is
        // kept, so the node then ends at 105.
        m_delta = m_endPosition - target->getPosition();
    }
}

}  // namespace gx
