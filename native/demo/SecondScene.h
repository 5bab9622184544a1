// The demo's second scene: a backdrop of its own colour with a square turning in its middle, and
// the scene switch that cross-fades back to the play scene.
#pragma once

#include "engine/core/scene/GxScene.h"
#include "engine/core/math/gxColor.h"

namespace gx {
class GxLayerColor;
}  // namespace gx

namespace native {

constexpr gx::gxColor4B kSecondBackdropColour = {120, 60, 150, 255};
constexpr gx::gxColor4B kSquareColour = {250, 140, 60, 255};
constexpr float kSquareSize = 80.0f;
// Degrees per second.
constexpr float kSquareSpin = 90.0f;

class SecondScene : public gx::GxScene {
public:
    // Needs a current GL context.
    static SecondScene* create();
    bool init() override;
    // Turns the square.
    void update(float dt) override;

private:
    // Held by the scene as a child.
    gx::GxLayerColor* m_square = nullptr;
};

}  // namespace native
