/*
 * Swaps a sprite's picture through the shared texture cache, changing the sprite only once the
 * texture is in hand.
 */
#include "game/screens/shop/shopPictures.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"

bool showWholePicture(gx::GxSprite* sprite, const std::string& fileName)
{
    if (sprite == nullptr) {
        return false;
    }
    // An empty name never reaches the cache and ends in the logged failure below.
    gx::GxTexture2D* texture = fileName.empty() ? nullptr : gx::GxTextureCache::getInstance()->loadTexture(fileName.c_str());
    if (texture == nullptr) {
        gx::engineLog("shop: no picture \"%s\"", fileName.c_str());
        return false;
    }
    sprite->setTexture(texture);
    // The rectangle follows the new texture's size: 80 by 60 gives (0, 0, 80, 60).
    const gx::GxSize size = texture->getContentSize();
    sprite->setTextureRect(gx::GxRect(0, 0, size.width, size.height));
    return true;
}
