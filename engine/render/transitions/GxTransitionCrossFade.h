// GxTransitionCrossFade is the engine's one concrete transition: when it enters it snapshots the
// incoming and the outgoing scene once into two render textures and fades the outgoing snapshot
// out over the incoming one, then hands over. It shows static snapshots: what either scene does
// meanwhile shows only once the fade ends. When the snapshots cannot be made it hands over at
// once, showing the live scenes until then, so touch input never stays off.
#pragma once

#include <cstdint>

#include "engine/render/transitions/GxTransitionScene.h"
#include "engine/render/transitions/gxTransitionCapture.h"

namespace gx {

class GxTransitionCrossFade : public GxTransitionScene {
public:
    // The tag of the layer holding the snapshots (the game's own transitions use it too) and its
    // z-order in the transition.
    static constexpr int32_t kFadeLayerTag = kTransitionCaptureTag;
    static constexpr int32_t kFadeLayerZ = kTransitionCaptureZ;

    // Creation: null when the transition cannot be initialised.
    GxTransitionCrossFade() = default;
    static GxTransitionCrossFade* create(float duration, GxScene* incoming);

    // The base's enter, then the snapshots and the fade.
    void onEnterScene() override;
    // Removes the snapshots, then the base's exit.
    void onExitScene() override;
    // The snapshot layer is drawn as a child; without snapshots the live scenes are drawn.
    void draw() override;
};

}  // namespace gx
