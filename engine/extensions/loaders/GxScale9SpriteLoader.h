// GxScale9SpriteLoader: the scene-file loader of "GxScale9Sprite" nodes, the stretchable panels
// and button backgrounds. It takes the frame, the four insets, the preferred size, and the colour
// and opacity. The node's size follows "preferedSize" alone: "contentSize" and "blendFunc" are
// accepted and change nothing.
#pragma once

#include "engine/extensions/loaders/GxTintedNodeLoader.h"

namespace gx::extension {

class GxScale9SpriteLoader : public GxTintedNodeLoader<GxNodeLoader> {
public:
    // Creation
    static GxScale9SpriteLoader* create();

    // Behaviour
    // An autoreleased GxScale9Sprite without a frame.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "spriteFrame"; the sprite ignores a missing frame itself.
    void applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
        GxBReader* reader) override;
    // "contentSize" (accepted, nothing set) and "preferedSize"
    void applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size, GxBReader* reader) override;
    // "insetLeft", "insetTop", "insetRight", "insetBottom"
    void applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader) override;
    // "blendFunc" (accepted, nothing set)
    void applyBlendFunc(GxNode* node, GxNode* parent, const char* name, const gxBlendFunc& blendFunc,
        GxBReader* reader) override;
};

}  // namespace gx::extension
