/*
 * Makes gradient layers and sends their colours, opacities, direction and blending to the
 * gradient's setters. Each override claims its own names and gives the rest to the layer loader,
 * which hands what it does not know to the node loader.
 */
#include "engine/extensions/loaders/GxLayerGradientLoader.h"

#include "engine/extensions/loaders/gxLoaderProperties.h"
#include "engine/render/layers/GxLayerGradient.h"

namespace gx::extension {

GxLayerGradientLoader* GxLayerGradientLoader::create()
{
    return gxFinishCreate(new GxLayerGradientLoader(), true);
}

GxNode* GxLayerGradientLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxLayerGradient::create();
}

void GxLayerGradientLoader::applyColor3(GxNode* node, GxNode* parent, const char* name, const gxColor3B& color,
    GxBReader* reader)
{
    // A plain "color" is not claimed here or by the layer loader, so the node loader would log it.
    if (takeProperty<GxLayerGradient>(node, name, "startColor",
            [&](GxLayerGradient* gradient) { gradient->setStartColor(color); })
        || takeProperty<GxLayerGradient>(node, name, "endColor",
            [&](GxLayerGradient* gradient) { gradient->setEndColor(color); })) {
        return;
    }
    GxLayerLoader::applyColor3(node, parent, name, color, reader);
}

void GxLayerGradientLoader::applyByte(GxNode* node, GxNode* parent, const char* name, uint8_t value,
    GxBReader* reader)
{
    if (takeProperty<GxLayerGradient>(node, name, "startOpacity",
            [&](GxLayerGradient* gradient) { gradient->setStartOpacity(value); })
        || takeProperty<GxLayerGradient>(node, name, "endOpacity",
            [&](GxLayerGradient* gradient) { gradient->setEndOpacity(value); })) {
        return;
    }
    GxLayerLoader::applyByte(node, parent, name, value, reader);
}

void GxLayerGradientLoader::applyBlendFunc(GxNode* node, GxNode* parent, const char* name,
    const gxBlendFunc& blendFunc, GxBReader* reader)
{
    // Blending has to be claimed here, because this class does not derive from the tinted loader
    // and the node loader only reports the name.
    if (!takeBlendFunc(node, name, blendFunc)) {
        GxLayerLoader::applyBlendFunc(node, parent, name, blendFunc, reader);
    }
}

void GxLayerGradientLoader::applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point,
    GxBReader* reader)
{
    // The vector arrives as the two floats of the file, with no scaling and no reference to the
    // container's size.
    if (!takeProperty<GxLayerGradient>(node, name, "vector",
            [&](GxLayerGradient* gradient) { gradient->setVector(point); })) {
        GxLayerLoader::applyPoint(node, parent, name, point, reader);
    }
}

}  // namespace gx::extension
