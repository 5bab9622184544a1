/*
 * Turns top-left screen frames into bottom-left overlay rectangles, passes web links to the
 * browser, and loads and stretches ad pictures. Nothing is kept between calls: the window size is
 * asked of the director each time.
 */
#include "native/ads/adScreen.h"

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/sprites/GxSprite.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/webAddress.h"

gx::GxSize adScreenSize()
{
    return gx::GxDirector::getInstance()->getWinSize();
}

gx::GxRect overlayRectOf(const gx::GxRect& screenFrame)
{
    const float height = adScreenSize().height;
    // The frame's bottom edge becomes the origin: with a height of 480, a frame at y 20 and 50
    // high lands at 480 - 20 - 50 = 410.
    return gx::GxRect(screenFrame.origin.x, height - screenFrame.origin.y - screenFrame.size.height,
        screenFrame.size.width, screenFrame.size.height);
}

bool openAdLink(const std::string& address)
{
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
        gx::engineLog("ads: the link \"%s\" is not a web page; not followed", printableForLog(address).c_str());
        return false;
    }
    return Browser::open(address);
}

gx::GxSprite* adPictureSprite(const std::string& name)
{
    const std::string path = gx::GxFileUtils::getInstance()->resolveDataPath(name.c_str());
    gx::GxSprite* sprite = path.empty() ? nullptr : gx::GxSprite::createWithFile(path.c_str());
    if (sprite == nullptr) {
        gx::engineLog("ads: no picture \"%s\" among the resources", printableForLog(name).c_str());
    }
    return sprite;
}

void fitSpriteInto(gx::GxSprite* sprite, const gx::GxRect& rect)
{
    const gx::GxSize size = sprite->getContentSize();
    sprite->setAnchorPoint(gx::GxPoint(0.0f, 0.0f));
    sprite->setPosition(rect.origin);
    // The axes scale separately, so the picture's proportions may change; the check avoids a
    // division by zero.
    if (size.width > 0.0f && size.height > 0.0f) {
        sprite->setScaleX(rect.size.width / size.width);
        sprite->setScaleY(rect.size.height / size.height);
    }
}
