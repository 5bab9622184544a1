/*
 * Shows one button made of two plain colour layers and, when it is tapped, replaces the running
 * scene through a cross-fade. The menu keeps only a function that makes the next scene, so that
 * scene is built at the tap and not along with the menu.
 */
#include "native/demo/DemoMenu.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/layers/GxMenuItemSprite.h"
#include "engine/render/transitions/GxTransitionCrossFade.h"

namespace native {

using namespace gx;

namespace {

GxLayerColor* buttonImage(const gxColor4B& colour)
{
    auto* image = new GxLayerColor();
    return gxFinishCreate(image, image->initWithColorAndSize(colour, kDemoButtonWidth, kDemoButtonHeight));
}

}  // namespace

DemoMenu* DemoMenu::create(SceneMaker nextScene)
{
    auto* menu = new DemoMenu();
    return gxFinishCreate(menu, menu->initWithNextScene(nextScene));
}

bool DemoMenu::initWithNextScene(SceneMaker nextScene)
{
    if (!GxMenu::init()) {
        return false;
    }
    m_nextScene = nextScene;
    GxLayerColor* normal = buttonImage(kDemoButtonColour);
    GxLayerColor* pressed = buttonImage(kDemoButtonPressedColour);
    // The cast to the general selector type holds because the target passed with it is this same
    // menu, which has the method.
    GxMenuItemSprite* button = normal != nullptr && pressed != nullptr
        ? GxMenuItemSprite::create(normal, pressed, nullptr, this, static_cast<GxMenuItemSelector>(&DemoMenu::switchScene))
        : nullptr;
    if (button == nullptr) {
        engineLog("play: the scene switch button cannot be made");
        return false;
    }
    // The menu's origin is the window's centre.
    const GxPoint& centre = getPosition();
    // Children are placed relative to the menu, so its own position is taken off: with the centre
    // at (160, 240), the button's (250, 40) becomes (90, -200).
    button->setPosition(GxPoint(kDemoButtonX - centre.x, kDemoButtonY - centre.y));
    addChild(button);
    return true;
}

void DemoMenu::switchScene(GxObject* /*item*/)
{
    // A missing maker, a scene that fails and a fade that fails all end in the one check below,
    // which leaves the current scene running.
    GxScene* next = m_nextScene != nullptr ? m_nextScene() : nullptr;
    GxTransitionCrossFade* fade = next != nullptr ? GxTransitionCrossFade::create(kDemoFadeSeconds, next) : nullptr;
    if (fade == nullptr) {
        engineLog("play: the next scene cannot be shown");
        return;
    }
    GxDirector::getInstance()->replaceScene(fade);
}

}  // namespace native
