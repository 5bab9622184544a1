/*
 * Creates GxSprite nodes and applies their display frame and mirroring, leaving all other
 * properties to GxTintedNodeLoader.
 */
#include "engine/extensions/GxSpriteLoader.h"

#include "engine/render/GxSprite.h"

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
    auto* sprite = dynamic_cast<GxSprite*>(node);
    if (sprite != nullptr && isProperty(name, "displayFrame")) {
        // A missing frame leaves the sprite showing what it had, and the property is still
        // consumed.
        if (frame != nullptr) {
            sprite->showFrame(frame);
        }
        return;
    }
    GxTintedNodeLoader::applySpriteFrame(node, parent, name, frame, reader);
}

void GxSpriteLoader::applyFlip(GxNode* node, GxNode* parent, const char* name, const GxBFlip& flip, GxBReader* reader)
{
    auto* sprite = dynamic_cast<GxSprite*>(node);
    if (sprite != nullptr && isProperty(name, "flip")) {
        // Both axes are written every time, so a false in the file also clears a flip set earlier.
        sprite->setFlipX(flip.x);
        sprite->setFlipY(flip.y);
        return;
    }
    GxTintedNodeLoader::applyFlip(node, parent, name, flip, reader);
}

}  // namespace gx::extension
