/*
 * Makes plain layers and turns the scene file's input switches into calls on the layer. Boolean
 * names that it does not claim go on to the node loader, which also handles every other kind of
 * property.
 */
#include "engine/extensions/loaders/GxLayerLoader.h"

#include "engine/extensions/loaders/gxLoaderProperties.h"
#include "engine/render/layers/GxLayer.h"

namespace gx::extension {

GxLayerLoader* GxLayerLoader::create()
{
    return gxFinishCreate(new GxLayerLoader(), true);
}

GxNode* GxLayerLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxLayer::create();
}

void GxLayerLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    // The platform has no mouse or keyboard switch; those names are accepted and change nothing.
    const auto ignore = [](GxLayer*) {};
    // The ignored names must still be claimed, because the node loader would otherwise store them
    // as custom properties.
    if (takeProperty<GxLayer>(node, name, "touchEnabled", [&](GxLayer* layer) { layer->setTouchEnabled(value); })
        || takeProperty<GxLayer>(node, name, "isAccelerometerEnabled",
            [&](GxLayer* layer) { layer->setAccelerometerEnabled(value); })
        || takeProperty<GxLayer>(node, name, "isMouseEnabled", ignore)
        || takeProperty<GxLayer>(node, name, "isKeyboardEnabled", ignore)) {
        return;
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

}  // namespace gx::extension
