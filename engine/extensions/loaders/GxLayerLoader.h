// GxLayerLoader: the scene-file loader of "GxLayer" nodes. It makes plain layers and takes the
// layer's input switches; the colour, gradient and menu loaders and the game's screen loaders
// derive from it, so every layer class of a scene file shares these properties.
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"

namespace gx::extension {

class GxLayerLoader : public GxNodeLoader {
public:
    // Creation
    static GxLayerLoader* create();

    // Behaviour
    // An autoreleased GxLayer.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "touchEnabled" and "isAccelerometerEnabled" set the layer's switches; "isMouseEnabled" and
    // "isKeyboardEnabled" are accepted and change nothing (the platform has neither input here).
    void applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader) override;
};

}  // namespace gx::extension
