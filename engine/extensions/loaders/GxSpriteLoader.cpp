/*
 * Applies the frame and the flipping of a scene file to a GxSprite, and leaves other names to the
 * tinted base, which takes colour, opacity and blending before its own base is asked.
 */
#include "engine/extensions/loaders/GxSpriteLoader.h"

#include "engine/render/sprites/GxSprite.h"

namespace gx::extension {

GxSpriteLoader* GxSpriteLoader::create()
{
    return gxFinishCreate(new GxSpriteLoader(), true);
}

GxNode* GxSpriteLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxSprite::create();
}

void GxSpriteLoader::applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxSprite>(node, name, "displayFrame", [&](GxSprite* sprite) {
        // With a null frame the property is still taken, so the base does not see "displayFrame"
        // for a sprite.
        if (frame != nullptr) {
            sprite->showFrame(frame);
        }
    });
    if (!taken) {
        GxTintedNodeLoader::applySpriteFrame(node, parent, name, frame, reader);
    }
}

void GxSpriteLoader::applyFlip(GxNode* node, GxNode* parent, const char* name, const GxBFlip& flip, GxBReader* reader)
{
    const bool taken = takeProperty<GxSprite>(node, name, "flip", [&](GxSprite* sprite) {
        sprite->setFlipX(flip.x);
        sprite->setFlipY(flip.y);
    });
    if (!taken) {
        GxTintedNodeLoader::applyFlip(node, parent, name, flip, reader);
    }
}

}  // namespace gx::extension
