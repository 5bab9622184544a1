/*
 * Builds a scene in two steps: the constructor fixes the anchor rules, then init takes the window
 * size.
 */
#include "engine/core/scene/GxScene.h"

#include "engine/core/director/GxDirector.h"

namespace gx {

GxScene::GxScene()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(GxPoint(0.5f, 0.5f));
}

GxScene* GxScene::create()
{
    auto* scene = new GxScene();
    return gxFinishCreate(scene, scene->init());
}

bool GxScene::init()
{
    GxDirector* director = GxDirector::getInstance();
    // Without a director there is no size to take, so init fails.
    if (director == nullptr) {
        return false;
    }
    setContentSize(director->getWinSize());
    return true;
}

}  // namespace gx
