// GxMenuItemImage is the sprite item whose images are made from sprite frames: each frame becomes
// a sprite in the normal, selected or disabled role. The scene-file loaders build the game's
// image buttons this way, from the frames named in the file.
#pragma once

#include "engine/render/layers/GxMenuItemSprite.h"

namespace gx {

class GxSpriteFrame;

class GxMenuItemImage : public GxMenuItemSprite {
public:
    // Creation: no images, no target, no callback.
    GxMenuItemImage() = default;
    static GxMenuItemImage* create();
    bool init() override;

    // A new sprite of the frame in the role. A null frame, or one no sprite can show, changes
    // nothing (with a log line).
    void setNormalSpriteFrame(GxSpriteFrame* frame);
    void setSelectedSpriteFrame(GxSpriteFrame* frame);
    void setDisabledSpriteFrame(GxSpriteFrame* frame);

private:
    // The sprite of the frame, or null when none can be made.
    static GxNode* spriteOf(GxSpriteFrame* frame);
};

}  // namespace gx
