/*
 * Answers the game's ad requests by recording each with remember and then building, showing or
 * hiding a view, or just writing a log line. Views come from the init calls, and the show and hide
 * calls act on whatever is held, so a show before its init puts nothing on screen. The strip, the
 * button and the full-screen ad sit in the overlay as well as in counted references here, so
 * letting one go takes two steps: off the screen first, then the reference.
 */
#include "native/ads/DesktopAds.h"

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "native/ads/adScreen.h"
#include "native/desktop/browser/webAddress.h"

namespace {

constexpr const char* kIconAdUrlSetting = "ICON_AD_URL";
constexpr const char* kReloadOnHideSetting = "IS_RELOAD_PAGE_CHANGE";
constexpr const char* kWallButtonPictureSetting = "WALL_AD_BUTTON_IMAGE_NAME";

// A call into an ad network's own software, which a desktop does not have.
void logNetworkCall(const char* call)
{
    gx::engineLog("ads: %s: no ad network on this desktop", call);
}

// Shows or hides a view once it is made; before that the call acts on nothing.
void setViewHidden(AdPictureView* view, bool hidden)
{
    if (view != nullptr) {
        view->setHidden(hidden);
    }
}

}  // namespace

// The settings are copied twice, here for the banner's link and in the wall controller for the
// wall pages, so later changes to the caller's record have no effect.
DesktopAds::DesktopAds(NativeRequestLog* log, const AdSettings& settings, RootViewController::RandomSource random)
    : NativeAds(log)
    , m_settings(settings)
    , m_rootViewController(settings, std::move(random))
{
}

DesktopAds::~DesktopAds()
{
    // Dropping the references alone would leave the views in the overlay, and the wall button's
    // handler points at this object.
    releaseViews();
}

void DesktopAds::initBanner()
{
    remember("initBanner");
    // On a second call the new host puts up its banner before the assignment destroys the old
    // host, whose destructor takes the old banner down.
    m_banner = std::make_unique<UIAd>(*Common::getInstance(), m_settings.houseBannerLink);
}

void DesktopAds::sendInstallReport()
{
    remember("sendInstallReport");
    logNetworkCall("the interstitial network's install report");
}

void DesktopAds::activateOfferWall(const std::string& siteId)
{
    remember("activateOfferWall", siteId);
    gx::engineLog("ads: the offer wall's activation for site \"%s\" (custom view, icon and pop-up off): no ad "
                  "network on this desktop",
        printableForLog(siteId).c_str());
}

void DesktopAds::preloadInterstitial()
{
    remember("preloadInterstitial");
    logNetworkCall("the interstitial's preload");
}

void DesktopAds::initFullAd()
{
    remember("initFullAd");
    if (m_fullAd.get() != nullptr) {
        m_fullAd->removeFromParent();
    }
    // If creation fails this stores null, and showFullAd then only logs.
    m_fullAd = UIWebFullAd::create();
}

void DesktopAds::showFullAd(int placement)
{
    remember("showFullAd", std::to_string(placement));
    if (m_fullAd.get() == nullptr) {
        gx::engineLog("ads: the full-screen ad of placement %d was never prepared", placement);
        return;
    }
    m_fullAd->show(placement);
}

void DesktopAds::initIconAd()
{
    remember("initIconAd");
    const Common* common = Common::getInstance();
    const float width = static_cast<float>(common->getConfigNumber("ICON_AD_WIDTH", 0.0));
    const float height = static_cast<float>(common->getConfigNumber("ICON_AD_HEIGHT", 0.0));
    const float x = static_cast<float>(common->getConfigNumber("ICON_AD_POSITION_X", 0.0));
    const float margin = static_cast<float>(common->getConfigNumber("ICON_AD_MARGIN", 0.0));
    // Measured up from the bottom but given from the top: on a screen 480 high, a height of 50 and
    // a margin of 60 give y = 480 - 50 - 60 = 370.
    const gx::GxRect frame(x, adScreenSize().height - height - margin, width, height);
    const std::string page = common->getConfigString(kIconAdUrlSetting);
    // The strip made before cannot be reached any more: it leaves the screen.
    removeView(m_iconAd);
    // The handler owns a copy of the address as read now, so a later change of the setting reaches
    // it only through another initIconAd.
    m_iconAd = AdPictureView::create(kIconAdPicture, frame, kIconAdZ, [page] { openAdLink(page); });
    // create leaves the view visible, so it is hidden at once and waits for showIconAd.
    setViewHidden(m_iconAd.get(), true);
}

void DesktopAds::showIconAd()
{
    remember("showIconAd");
    setViewHidden(m_iconAd.get(), false);
}

void DesktopAds::hideIconAd()
{
    remember("hideIconAd");
    if (m_iconAd.get() == nullptr) {
        return;
    }
    m_iconAd->setHidden(true);
    // A value such as 0.5 or -1 also asks for the reload. It runs after the strip is hidden, so
    // the exchange of pictures is not seen.
    if (static_cast<float>(Common::getInstance()->getConfigNumber(kReloadOnHideSetting, 0.0)) != 0.0f) {
        m_iconAd->reload();
    }
}

void DesktopAds::initWallAdButton()
{
    remember("initWallAdButton");
    const Common* common = Common::getInstance();
    // Unlike the strip's, this y is taken straight from its setting as the distance from the top
    // of the screen.
    const gx::GxRect frame(static_cast<float>(common->getConfigNumber("WALL_AD_BUTTON_POSITION_X", 0.0)),
        static_cast<float>(common->getConfigNumber("WALL_AD_BUTTON_POSITION_Y", 0.0)),
        static_cast<float>(common->getConfigNumber("WALL_AD_BUTTON_WIDTH", 0.0)),
        static_cast<float>(common->getConfigNumber("WALL_AD_BUTTON_HEIGHT", 0.0)));
    removeView(m_wallAdButton);
    // A tap goes through showWallAd, so it is remembered like the game's own requests.
    m_wallAdButton = AdPictureView::create(common->getConfigString(kWallButtonPictureSetting), frame, kWallButtonZ,
        [this] { showWallAd(); });
    setViewHidden(m_wallAdButton.get(), true);
}

void DesktopAds::showWallAdButton()
{
    remember("showWallAdButton");
    setViewHidden(m_wallAdButton.get(), false);
}

void DesktopAds::hideWallAdButton()
{
    remember("hideWallAdButton");
    setViewHidden(m_wallAdButton.get(), true);
}

void DesktopAds::showTextAd()
{
    remember("showTextAd");
}

void DesktopAds::applicationDidEnterBackground()
{
    remember("applicationDidEnterBackground");
    logNetworkCall("the offer wall's background task");
    // Passed on because the controller ends a promotion wall here; coming to the foreground needs
    // nothing from it.
    m_rootViewController.applicationDidEnterBackground();
}

void DesktopAds::applicationWillEnterForeground()
{
    remember("applicationWillEnterForeground");
    logNetworkCall("the offer wall's conversion check");
}

RootViewController::Wall DesktopAds::showWallAd()
{
    remember("showWallAd");
    return m_rootViewController.showWallAd();
}

void DesktopAds::removeView(gx::RetainRef<AdPictureView>& view)
{
    if (view.get() != nullptr) {
        // Has to come before the reference is cleared, since afterwards the view can no longer be
        // reached from here.
        view->remove();
    }
    view = nullptr;
}

void DesktopAds::releaseViews()
{
    // Each step accepts a view that was never made or is already gone, so the destructor may
    // follow an explicit call.
    m_banner.reset();
    removeView(m_iconAd);
    removeView(m_wallAdButton);
    if (m_fullAd.get() != nullptr) {
        m_fullAd->removeFromParent();
    }
    m_fullAd = nullptr;
}
