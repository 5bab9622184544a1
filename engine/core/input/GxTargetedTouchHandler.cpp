/*
 * Builds the registration of a targeted touch receiver and owns the set in which the touch
 * dispatcher records its claims.
 */
#include "engine/core/input/GxTargetedTouchHandler.h"

#include "engine/core/base/GxSet.h"

namespace gx {

GxTargetedTouchHandler::~GxTargetedTouchHandler()
{
    gxSafeRelease(m_claimedTouches);
}

GxTargetedTouchHandler* GxTargetedTouchHandler::create(GxTouchDelegate* delegate, int32_t priority,
                                                       bool swallowsTouches)
{
    auto* handler = new GxTargetedTouchHandler();
    return gxFinishCreate(handler, handler->initTargeted(delegate, priority, swallowsTouches));
}

bool GxTargetedTouchHandler::initTargeted(GxTouchDelegate* delegate, int32_t priority, bool swallowsTouches)
{
    // A refused delegate returns before the claimed set and the swallow flag are touched.
    if (!initHandler(delegate, priority)) {
        return false;
    }
    // Initialising again starts with no claims.
    gxSafeRelease(m_claimedTouches);
    m_claimedTouches = new GxSet();
    m_swallowsTouches = swallowsTouches;
    return true;
}

}  // namespace gx
