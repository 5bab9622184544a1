/*
 * Draws a number, maps it to one of two walls and opens that wall's page, logging the choice. The
 * source of numbers is passed in, so a function with a fixed result fixes the wall. Only the
 * promotion wall leaves state behind: a flag set when it opens and cleared in the background.
 */
#include "native/ads/RootViewController.h"

#include <random>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "native/ads/adScreen.h"
#include "native/desktop/browser/webAddress.h"

uint32_t RootViewController::systemRandom()
{
    static std::random_device device;
    return device();
}

// Calling an empty std::function throws, so an empty source is replaced by the system one.
RootViewController::RootViewController(AdSettings settings, RandomSource random)
    : m_settings(std::move(settings))
    , m_random(random ? std::move(random) : RandomSource(systemRandom))
{
}

RootViewController::Wall RootViewController::showWallAd()
{
    const Wall wall = chooseWall(m_random());
    if (wall == Wall::kPromotionWall) {
        if (m_promotionWallShown) {
            gx::engineLog("ads: the promotion wall shown before is replaced");
        }
        gx::engineLog("ads: the promotion wall's network is not on this desktop; its page opens in the browser");
        m_promotionWallShown = true;
        openAdLink(m_settings.promotionWallPage);
        return wall;
    }
    // This path leaves the flag alone, so a promotion wall opened earlier still counts as shown.
    const std::string site = Common::getInstance()->getConfigString(kOfferWallSiteSetting);
    gx::engineLog("ads: the offer wall of site \"%s\" is not on this desktop; its page opens in the browser",
        printableForLog(site).c_str());
    openAdLink(m_settings.offerWallPage);
    return wall;
}

void RootViewController::applicationDidEnterBackground()
{
    if (!m_promotionWallShown) {
        return;
    }
    m_promotionWallShown = false;
    gx::engineLog("ads: the promotion wall is dismissed");
}
