// The scene the play program shows until the game's screens exist: the design area filled with
// the backdrop colour (so the show-all bars, in the clear colour, stand apart from it) and a
// marker square that slides across it while the frame loop runs.
#pragma once

#include "engine/core/GxScene.h"
#include "engine/core/gxColor.h"

namespace native {

class ColourRectNode;

constexpr gx::gxColor3B kBackdropColour = {40, 110, 170};
constexpr gx::gxColor3B kMarkerColour = {250, 200, 40};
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
    ColourRectNode* m_marker = nullptr;
};

}  // namespace native
