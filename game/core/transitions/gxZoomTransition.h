// What the two zoom transitions share: the blends and scales of their pictures, and the capture
// with the still picture below the animated one.
#pragma once

#include "engine/render/transitions/gxTransitionCapture.h"

namespace gx {

class GxRenderTexture;
class GxTransitionScene;

// The picture that stays still and the one that moves over it.
struct GxZoomPictures {
    GxRenderTexture* still = nullptr;
    GxRenderTexture* animated = nullptr;
};

// A tenth of the window, and back to full size.
constexpr float kZoomSmallScale = 0.1f;
constexpr float kZoomLargeScale = 10.0f;

// Captures both scenes, blends the still picture additively (opaque) and the animated one over
// it at the given opacity, and adds the still one first so the animated one is drawn on top.
// False when the scenes cannot be captured: the transition has been finished then.
bool captureZoomPictures(GxTransitionScene* transition, bool incomingAnimated, uint8_t animatedOpacity,
    GxZoomPictures* pictures);

}  // namespace gx
