// The game's zoom-out scene change (used when the picker returns to the garden): the old screen
// shrinks to a tenth of its size into the zoom point and fades out, uncovering the new screen.
// Both screens are captured once when the transition enters; only the pictures move.
#pragma once

#include "engine/render/transitions/GxTransitionScene.h"

namespace gx {

class GxTransitionZoomOut : public GxTransitionScene {
public:
    // The zoom point is read top-down: on screen it is (x, window height - y).
    explicit GxTransitionZoomOut(const GxPoint& zoomPoint);
    // Null when the transition cannot be initialised.
    static GxTransitionZoomOut* create(float duration, const GxPoint& zoomPoint, GxScene* incoming);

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
