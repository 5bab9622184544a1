// The scene the play program shows until the game's screens exist: a colour layer fills the
// design area with the backdrop colour, so the show-all bars (in the clear colour) stand apart
// from it; a small colour layer, the marker, slides across it while the frame loop runs; and the
// shapes of the sprite sheet the build generates bounce around it as sprites of one batch; the
// demo's labels (DemoLabels) show above them. A button at the bottom right cross-fades to the
// demo's second scene.
#pragma once

#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxScene.h"
#include "engine/core/math/gxColor.h"

namespace gx {
class GxLayerColor;
class GxSprite;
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
    // Moves the marker, which starts again at the left edge once it leaves the right one, and
    // the shapes, which turn and bounce off the edges of the design area.
    void update(float dt) override;

private:
    struct Shape {
        gx::GxSprite* sprite;
        gx::GxPoint velocity;
        float spin;
    };
    bool addShapes();

    gx::GxLayerColor* m_marker = nullptr;
    // The batch retains the sprites.
    std::vector<Shape> m_shapes;
};

}  // namespace native
