// The scene the play program shows until the game's screens exist: a colour layer fills the
// design area with the backdrop colour, so the show-all bars (in the clear colour) stand apart
// from it, and a small colour layer, the marker, slides across it while the frame loop runs.
#pragma once

#include "engine/core/GxScene.h"
#include "engine/core/gxColor.h"

namespace gx {
class GxLayerColor;
}  // namespace gx

namespace native {

constexpr gx::gxColor4B kBackdropColour = {40, 110, 170, 255};
constexpr gx::gxColor4B kMarkerColour = {250, 200, 40, 255};
constexpr float kMarkerSize = 40.0f;
// Points per second.
constexpr float kMarkerSpeed = 80.0f;

class PlayScene : public gx::GxScene {
public:
    // Needs a current GL context.
    static PlayScene* create();
    bool init() override;
    // Moves the marker; it starts again at the left edge once it leaves the right one.
    void update(float dt) override;

private:
    gx::GxLayerColor* m_marker = nullptr;
};

}  // namespace native
