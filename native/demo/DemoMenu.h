// The demo's scene switch: a menu of one button at the top of the design area that cross-fades
// to the other demo scene when tapped. The play scene and the second scene each show one, so the
// program switches between them with touches (or the mouse) through the engine's GL view.
#pragma once

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxScene.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/layers/GxMenu.h"

namespace native {

// Makes the scene the button switches to.
using SceneMaker = gx::GxScene* (*)();

constexpr float kDemoFadeSeconds = 0.5f;
// The button, in design points with the origin at the bottom left: its centre and size.
constexpr float kDemoButtonX = 250.0f;
constexpr float kDemoButtonY = 40.0f;
constexpr float kDemoButtonWidth = 120.0f;
constexpr float kDemoButtonHeight = 40.0f;
constexpr gx::gxColor4B kDemoButtonColour = {240, 240, 235, 255};
// Shown while a finger is on the button.
constexpr gx::gxColor4B kDemoButtonPressedColour = {170, 170, 160, 255};

class DemoMenu : public gx::GxMenu {
public:
    // Null (with one log line) when the button cannot be made.
    static DemoMenu* create(SceneMaker nextScene);
    bool initWithNextScene(SceneMaker nextScene);

private:
    // The button's callback: a cross-fade to a new scene of the maker.
    void switchScene(gx::GxObject* item);

    SceneMaker m_nextScene = nullptr;
};

}  // namespace native
