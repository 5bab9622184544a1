// The game's zoom-in scene change (used when the garden opens the food and garden picker): the
// new screen grows out of a tenth of its size at the zoom point to the whole window, fading in
// over the old screen, which stays still. Both screens are captured once when the transition
// enters; only the pictures move.
#pragma once

#include "engine/render/transitions/GxTransitionScene.h"

namespace gx {

class GxTransitionZoomIn : public GxTransitionScene {
public:
    // The zoom point is read top-down: on screen it is (x, window height - y).
    explicit GxTransitionZoomIn(const GxPoint& zoomPoint);
    // Null when the transition cannot be initialised.
    static GxTransitionZoomIn* create(float duration, const GxPoint& zoomPoint, GxScene* incoming);

    // The base's enter, then the capture and the animation; hands over at once when the screens
    // cannot be captured.
    void onEnterScene() override;
    // Removes the capture, then the base's exit.
    void onExitScene() override;
    // Only the captured pictures are drawn (the live scenes while there are none).
    void draw() override;

private:
    GxPoint m_zoomPoint;
};

}  // namespace gx
