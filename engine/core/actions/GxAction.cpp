/*
 * Tracks the node an action works on and supplies defaults for subclasses: steps that do nothing
 * and a hasFinished that is true from the start.
 */
#include "engine/core/actions/GxAction.h"

namespace gx {

GxObject* GxAction::makeCopy(GxCopyZone* zone)
{
    GxAction* copy = actionCopyTarget<GxAction>(zone);
    copy->m_tag = m_tag;
    return copy;
}

void GxAction::update(float /*t*/)
{
}

bool GxAction::hasFinished()
{
    return true;
}

void GxAction::startOnTarget(GxNode* target)
{
    m_originalTarget = target;
    m_target = target;
}

void GxAction::stop()
{
    m_target = nullptr;
}

void GxAction::advance(float /*dt*/)
{
}

}  // namespace gx
