/*
 * Builds a scene of two colour layers and moves the smaller one to the right on each update by its
 * speed times the elapsed time, wrapping it at the edge.
 */
#include "native/PlayScene.h"

#include "engine/render/GxLayerColor.h"

namespace native {

using namespace gx;

PlayScene* PlayScene::create()
{
    auto* scene = new PlayScene();
    return gxFinishCreate(scene, scene->init());
}

bool PlayScene::init()
{
    if (!GxScene::init()) {
        return false;
    }
    const GxSize& area = getContentSize();
    GxLayerColor* backdrop = GxLayerColor::createWithColor(kBackdropColour);
    auto* marker = new GxLayerColor();
    m_marker = gxFinishCreate(marker, marker->initWithColorAndSize(kMarkerColour, kMarkerSize, kMarkerSize));
    if (backdrop == nullptr || m_marker == nullptr) {
        return false;
    }
    addChild(backdrop);
    // Centred vertically: in an area 320 high, y is (320 - 40) / 2 = 140.
    m_marker->setPosition(GxPoint(0.0f, (area.height - kMarkerSize) / 2.0f));
    addChild(m_marker);
    scheduleUpdate();
    return true;
}

void PlayScene::update(float dt)
{
    GxScene::update(dt);
    const float width = getContentSize().width;
    float x = m_marker->getPositionX() + kMarkerSpeed * dt;
    // A step of 0.05 s moves the marker 4 points. Restarting at -40 rather than 0 lets it slide in
    // from outside the area.
    if (x > width) {
        x = -kMarkerSize;
    }
    m_marker->setPositionX(x);
}

}  // namespace native
