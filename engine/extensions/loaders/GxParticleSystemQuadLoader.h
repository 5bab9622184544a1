// GxParticleSystemQuadLoader: the scene-file loader of "GxParticleSystemQuad" nodes, the sparkles
// and bursts of the screens. The whole emitter is described by properties: mode, rates, counts,
// each quantity with its variance, the colours, the blending and the texture.
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"

namespace gx::extension {

class GxParticleSystemQuadLoader : public GxNodeLoader {
public:
    // Creation
    static GxParticleSystemQuadLoader* create();

    // Behaviour
    // An autoreleased GxParticleSystemQuad.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "emitterMode"
    void applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value, GxBReader* reader) override;
    // "posVar", "gravity"
    void applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point, GxBReader* reader) override;
    // "emissionRate", "duration"
    void applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader) override;
    // "totalParticles"; a negative count is logged and the system keeps its count.
    void applyInteger(GxNode* node, GxNode* parent, const char* name, int value, GxBReader* reader) override;
    // "life", "startSize", "endSize", "startSpin", "endSpin", "angle", "speed", "tangentialAccel",
    // "radialAccel", "startRadius", "endRadius", "rotatePerSecond": the value, then its variance.
    void applyFloatVariance(GxNode* node, GxNode* parent, const char* name, const GxBFloatPair& value,
        GxBReader* reader) override;
    // "startColor", "endColor": the colour, then its variance.
    void applyColor4Variance(GxNode* node, GxNode* parent, const char* name, const GxBColor4Variance& value,
        GxBReader* reader) override;
    // "blendFunc"
    void applyBlendFunc(GxNode* node, GxNode* parent, const char* name, const gxBlendFunc& blendFunc,
        GxBReader* reader) override;
    // "texture"; a missing texture keeps the one the system had.
    void applyTexture(GxNode* node, GxNode* parent, const char* name, GxTexture2D* texture,
        GxBReader* reader) override;
};

}  // namespace gx::extension
