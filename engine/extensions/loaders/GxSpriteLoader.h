// GxSpriteLoader: the scene-file loader of "GxSprite" nodes, the still images of the screens. It
// takes the frame the sprite shows, its flipping, and (as every tinted node) its colour, opacity
// and blending.
#pragma once

#include "engine/extensions/loaders/GxTintedNodeLoader.h"

namespace gx::extension {

class GxSpriteLoader : public GxTintedNodeLoader<GxNodeLoader> {
public:
    // Creation
    static GxSpriteLoader* create();

    // Behaviour
    // An autoreleased, empty GxSprite.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "displayFrame"; a missing frame keeps the image the sprite had.
    void applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
        GxBReader* reader) override;
    // "flip": horizontal, then vertical.
    void applyFlip(GxNode* node, GxNode* parent, const char* name, const GxBFlip& flip, GxBReader* reader) override;
};

}  // namespace gx::extension
