/*
 * Flushes the game state when the application leaves the foreground, and finds the screen on show
 * by taking the first child of the running scene.
 */
#include "game/core/ui/GxBaseLayer.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "game/core/services/Common.h"

GxBaseLayer::~GxBaseLayer() = default;

void GxBaseLayer::didEnterBackground()
{
    if (!Common::getInstance()->database.reopen()) {
        gx::engineLog("GxBaseLayer: the game state was not flushed on going to the background");
    }
}

gx::GxNode* runningScreenNode()
{
    const gx::GxScene* scene = gx::GxDirector::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getChildrenCount() == 0) {
        return nullptr;
    }
    return static_cast<gx::GxNode*>(scene->getChildren()->at(0));
}

// The cast gives null both when there is no first child and when that child is some other kind of
// node.
GxBaseLayer* runningScreen()
{
    return dynamic_cast<GxBaseLayer*>(runningScreenNode());
}
