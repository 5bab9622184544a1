// The capture the snapshot transitions share: both scenes drawn once into render textures of the
// window's size, each centred on the window, in a clear colour layer of the window's size. The
// transitions then animate only the pictures, so neither scene is drawn again until the hand-over.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"

namespace gx {

class GxFiniteTimeAction;
class GxLayerColor;
class GxNode;
class GxRenderTexture;
class GxScene;
class GxTransitionScene;

// The tag of the layer holding the pictures in a transition, and its z-order there.
constexpr int32_t kTransitionCaptureTag = static_cast<int32_t>(0xFADEFADE);
constexpr int32_t kTransitionCaptureZ = 2;

struct GxTransitionCapture {
    // Autoreleased; the caller adds the textures to the layer in its own drawing order.
    GxLayerColor* layer = nullptr;
    GxRenderTexture* inTexture = nullptr;
    GxRenderTexture* outTexture = nullptr;
};

// Captures the incoming scene, then the outgoing one. False when the layer or either texture
// cannot be made: the transition then has nothing to animate and should hand over at once.
bool captureTransitionScenes(GxScene* incoming, GxScene* outgoing, const GxSize& window, GxTransitionCapture* capture);

// Adds the capture's layer to the transition under the capture tag and z-order.
void addTransitionCapture(GxTransitionScene* transition, const GxTransitionCapture& capture);
// Removes the capture's layer with cleanup: an animation cut short by another scene change would
// otherwise keep its actions, which hold the transition and with it both scenes.
void removeTransitionCapture(GxTransitionScene* transition);
// True while the transition shows pictures; without them it draws the live scenes.
bool hasTransitionCapture(GxTransitionScene* transition);
// The animation of a picture followed by the hand-over: the incoming scene shown, the outgoing
// one hidden, then the transition finished.
GxFiniteTimeAction* animationThenHandOver(GxTransitionScene* transition, GxFiniteTimeAction* animation);

}  // namespace gx
