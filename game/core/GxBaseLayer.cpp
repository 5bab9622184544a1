#include "game/core/GxBaseLayer.h"

#include "game/core/Common.h"

GxBaseLayer::~GxBaseLayer() = default;

void GxBaseLayer::didEnterBackground()
{
    Common::getInstance()->database.reopen();
}
