/*
 * Creates a plain GxLayer for a scene file and passes its touch and accelerometer switches to the
 * layer's setters. Other names, and nodes that are not a GxLayer, go on to GxNodeLoader.
 */
#include "engine/extensions/GxLayerLoader.h"

#include "engine/extensions/gxLoaderProperties.h"
#include "engine/render/GxLayer.h"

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
    if (auto* layer = dynamic_cast<GxLayer*>(node)) {
        if (isProperty(name, "touchEnabled")) {
            layer->setTouchEnabled(value);
            return;
        }
        if (isProperty(name, "isAccelerometerEnabled")) {
            layer->setAccelerometerEnabled(value);
            return;
        }
        // Both names count as handled without any effect, so they do not reach GxNodeLoader for a
        // layer.
        if (isProperty(name, "isMouseEnabled") || isProperty(name, "isKeyboardEnabled")) {
            return;
        }
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

}  // namespace gx::extension
