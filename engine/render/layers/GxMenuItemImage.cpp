/*
 * Wraps sprite frames in sprites and hands them to the image setters of the sprite item, which do
 * the child handling. A frame that yields no sprite stops before the setter.
 */
#include "engine/render/layers/GxMenuItemImage.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/sprites/GxSprite.h"

namespace gx {

GxMenuItemImage* GxMenuItemImage::create()
{
    auto* item = new GxMenuItemImage();
    return gxFinishCreate(item, item->init());
}

bool GxMenuItemImage::init()
{
    // With no normal image the content size is not set here; it comes with the first normal frame.
    return initWithImages(nullptr, nullptr, nullptr, nullptr, nullptr);
}

GxNode* GxMenuItemImage::spriteOf(GxSpriteFrame* frame)
{
    GxSprite* sprite = frame != nullptr ? GxSprite::createWithFrame(frame) : nullptr;
    if (sprite == nullptr) {
        engineLog("menu item: no image can be made of the sprite frame");
    }
    return sprite;
}

void GxMenuItemImage::setNormalSpriteFrame(GxSpriteFrame* frame)
{
    // The test matters because passing null on to setNormalImage would remove the image already
    // there.
    if (GxNode* image = spriteOf(frame)) {
        setNormalImage(image);
    }
}

void GxMenuItemImage::setSelectedSpriteFrame(GxSpriteFrame* frame)
{
    if (GxNode* image = spriteOf(frame)) {
        setSelectedImage(image);
    }
}

void GxMenuItemImage::setDisabledSpriteFrame(GxSpriteFrame* frame)
{
    if (GxNode* image = spriteOf(frame)) {
        setDisabledImage(image);
    }
}

}  // namespace gx
