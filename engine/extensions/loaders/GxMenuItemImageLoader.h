// GxMenuItemImageLoader: the scene-file loader of "GxMenuItemImage" nodes, the image buttons of
// the screens' menus. It takes the three images of the item as sprite frames; the handler and the
// enabled switch are the menu item loader's.
#pragma once

#include "engine/extensions/loaders/GxMenuItemLoader.h"

namespace gx::extension {

class GxMenuItemImageLoader : public GxMenuItemLoader {
public:
    // Creation
    static GxMenuItemImageLoader* create();

    // Behaviour
    // An autoreleased GxMenuItemImage with no images and no target.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "normalSpriteFrame", "selectedSpriteFrame", "disabledSpriteFrame"; a missing frame keeps
    // the image the item had.
    void applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
        GxBReader* reader) override;
};

}  // namespace gx::extension
