/*
 * Builds the layer in two phases; a failed base init stops before colour and opacity are reset.
 */
#include "engine/render/layers/GxLayerRGBA.h"

namespace gx {

GxLayerRGBA* GxLayerRGBA::create()
{
    auto* layer = new GxLayerRGBA();
    return gxFinishCreate(layer, layer->init());
}

bool GxLayerRGBA::init()
{
    if (!GxLayer::init()) {
        return false;
    }
    resetColorAndOpacity();
    return true;
}

}  // namespace gx
