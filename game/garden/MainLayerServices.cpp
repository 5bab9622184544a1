// The services of the game the garden asks for: scene changes, the share dialog, the full-screen
// ad counter, analytics, the icon and wall ads, the menu bar's "new" badge.
#include "engine/core/base/GxLog.h"
#include "game/core/NativeAccess.h"
#include "game/garden/MainLayer.h"

void MainLayer::leaveFor(const char* scene, int transition)
{
    gx::engineLog("garden: leaving for %s (transition %d)", scene, transition);
}

void MainLayer::openShareDialog(const ShareMessage& message)
{
    gx::engineLog("garden: share dialog %s", message.title.c_str());
}

void MainLayer::countFullAd(int placement)
{
    gx::engineLog("garden: full-screen ad count %d", placement);
}

void MainLayer::sendScreenView(const char* name)
{
    NativeAccess::getInstance()->sendScreenView(name);
}

void MainLayer::setIconAdShown(bool shown)
{
    if (shown) {
        NativeAccess::getInstance()->showIconAd();
    } else {
        NativeAccess::getInstance()->hideIconAd();
    }
}

void MainLayer::setWallAdButtonShown(bool shown)
{
    if (shown) {
        NativeAccess::getInstance()->showWallAdButton();
    } else {
        NativeAccess::getInstance()->hideWallAdButton();
    }
}

void MainLayer::updateNewBadge()
{
}
