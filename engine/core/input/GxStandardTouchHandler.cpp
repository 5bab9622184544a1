/*
 * Builds the registration of a standard touch receiver; it adds no state and leaves the setup of
 * delegate and priority to GxTouchHandler.
 */
#include "engine/core/input/GxStandardTouchHandler.h"

namespace gx {

GxStandardTouchHandler* GxStandardTouchHandler::create(GxTouchDelegate* delegate, int32_t priority)
{
    auto* handler = new GxStandardTouchHandler();
    return gxFinishCreate(handler, handler->initHandler(delegate, priority));
}

bool GxStandardTouchHandler::initHandler(GxTouchDelegate* delegate, int32_t priority)
{
    return GxTouchHandler::initHandler(delegate, priority);
}

}  // namespace gx
