/*
 * Builds a backdrop, a square and a menu in init, and hands the menu a function that makes a new
 * play scene when called. The update schedule is started at the end of init, so the turning code
 * runs with its square in place.
 */
#include "native/demo/SecondScene.h"

#include "engine/render/layers/GxLayerColor.h"
#include "native/demo/DemoMenu.h"
#include "native/demo/PlayScene.h"

namespace native {

using namespace gx;

SecondScene* SecondScene::create()
{
    auto* scene = new SecondScene();
    return gxFinishCreate(scene, scene->init());
}

bool SecondScene::init()
{
    if (!GxScene::init()) {
        return false;
    }
    const GxSize& area = getContentSize();
    GxLayerColor* backdrop = GxLayerColor::createWithColor(kSecondBackdropColour);
    auto* square = new GxLayerColor();
    m_square = gxFinishCreate(square, square->initWithColorAndSize(kSquareColour, kSquareSize, kSquareSize));
    DemoMenu* menu = DemoMenu::create([]() -> GxScene* { return PlayScene::create(); });
    // Checked together before the first addChild, so a failed init leaves none of the three
    // attached.
    if (backdrop == nullptr || m_square == nullptr || menu == nullptr) {
        return false;
    }
    addChild(backdrop);
    // A layer turns about its centre wherever its origin is placed.
    m_square->setPosition(GxPoint((area.width - kSquareSize) / 2.0f, (area.height - kSquareSize) / 2.0f));
    addChild(m_square);
    addChild(menu);
    scheduleUpdate();
    return true;
}

void SecondScene::update(float dt)
{
    GxScene::update(dt);
    // Scaling by dt keeps the speed independent of the frame rate: a step of 0.5 s adds 45
    // degrees.
    m_square->setRotation(m_square->getRotation() + kSquareSpin * dt);
}

}  // namespace native
