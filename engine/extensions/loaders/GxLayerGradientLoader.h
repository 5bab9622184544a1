// GxLayerGradientLoader: the scene-file loader of "GxLayerGradient" nodes. It takes the two end
// colours and opacities of the gradient, its direction and blending; every other name goes to the
// layer loader.
#pragma once

#include "engine/extensions/loaders/GxLayerLoader.h"

namespace gx::extension {

class GxLayerGradientLoader : public GxLayerLoader {
public:
    // Creation
    static GxLayerGradientLoader* create();

    // Behaviour
    // An autoreleased GxLayerGradient.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "startColor", "endColor"
    void applyColor3(GxNode* node, GxNode* parent, const char* name, const gxColor3B& color,
        GxBReader* reader) override;
    // "startOpacity", "endOpacity"
    void applyByte(GxNode* node, GxNode* parent, const char* name, uint8_t value, GxBReader* reader) override;
    // "blendFunc"
    void applyBlendFunc(GxNode* node, GxNode* parent, const char* name, const gxBlendFunc& blendFunc,
        GxBReader* reader) override;
    // "vector"
    void applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point, GxBReader* reader) override;
};

}  // namespace gx::extension
