// GxTintedNodeLoader: the properties every tinted node class of a scene file takes the same way,
// "color" and "opacity" through the colour interface and "blendFunc" through the blending
// interface. The sprite, label, colour-layer and nine-slice loaders derive from it over their own
// base (GxNodeLoader or GxLayerLoader), so any other name still goes down that base's chain.
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"
#include "engine/extensions/loaders/gxLoaderProperties.h"

namespace gx::extension {

template <class Base>
class GxTintedNodeLoader : public Base {
public:
    // "color"
    void applyColor3(GxNode* node, GxNode* parent, const char* name, const gxColor3B& color,
        GxBReader* reader) override
    {
        if (!takeColor(node, name, color)) {
            Base::applyColor3(node, parent, name, color, reader);
        }
    }
    // "opacity"
    void applyByte(GxNode* node, GxNode* parent, const char* name, uint8_t value, GxBReader* reader) override
    {
        if (!takeOpacity(node, name, value)) {
            Base::applyByte(node, parent, name, value, reader);
        }
    }
    // "blendFunc"
    void applyBlendFunc(GxNode* node, GxNode* parent, const char* name, const gxBlendFunc& blendFunc,
        GxBReader* reader) override
    {
        if (!takeBlendFunc(node, name, blendFunc)) {
            Base::applyBlendFunc(node, parent, name, blendFunc, reader);
        }
    }
};

}  // namespace gx::extension
