/*
 * Gives a screen its default step on going to the background: reopen the database to flush it, and
 * log a failure.
 */
#include "game/core/GxBaseLayer.h"

#include "engine/core/base/GxLog.h"
#include "game/core/Common.h"

GxBaseLayer::~GxBaseLayer() = default;

void GxBaseLayer::didEnterBackground()
{
    if (!Common::getInstance()->database.reopen()) {
        gx::engineLog("GxBaseLayer: the game state was not flushed on going to the background");
    }
}
