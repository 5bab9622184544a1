// GxLayerColorLoader: the scene-file loader of "GxLayerColor" nodes, the flat-coloured
// backgrounds of the screens. It takes the layer's colour, opacity and blending; every other name
// goes to the layer loader.
#pragma once

#include "engine/extensions/loaders/GxLayerLoader.h"
#include "engine/extensions/loaders/GxTintedNodeLoader.h"

namespace gx::extension {

class GxLayerColorLoader : public GxTintedNodeLoader<GxLayerLoader> {
public:
    // Creation
    static GxLayerColorLoader* create();

    // Behaviour
    // An autoreleased GxLayerColor.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
};

}  // namespace gx::extension
