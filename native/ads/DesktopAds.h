// DesktopAds: the game's ads on a desktop, which has no ad network. In the director's overlay it
// shows the banner host's house banner (UIAd), the icon-ad strip and the wall-ad button as the
// game's own pictures in the frames the master data gives ("ICON_AD_*", "WALL_AD_BUTTON_*"), and
// the full-screen ad (UIWebFullAd). A tap on the strip opens its page ("ICON_AD_URL") in the
// browser; a tap on the wall button shows one of the two ad walls (RootViewController). The strip
// and the button are made hidden by the title screen (a new one replaces the one before) and
// shown and hidden by the garden; hiding the strip reloads its picture when
// "IS_RELOAD_PAGE_CHANGE" is not 0. Calls into the ad networks themselves (the install report,
// the offer wall's activation, background task and conversion check, the interstitial's preload)
// are logged and do nothing. Installed in NativeAccessObjC by the shell; main thread only.
#pragma once

#include <memory>

#include "engine/core/base/RetainRef.h"
#include "native/ads/AdPictureView.h"
#include "native/ads/AdSettings.h"
#include "native/ads/RootViewController.h"
#include "native/ads/UIAd.h"
#include "native/ads/UIWebFullAd.h"
#include "game/platform/NativeAds.h"

class DesktopAds : public NativeAds {
public:
    static constexpr const char* kIconAdPicture = "ad-icon-strip.png";
    // The strip under the full-screen ad, over the banner.
    static constexpr int kIconAdZ = 310;
    static constexpr int kWallButtonZ = 320;

    DesktopAds(NativeRequestLog* log, const AdSettings& settings,
        RootViewController::RandomSource random = RootViewController::systemRandom);
    ~DesktopAds() override;

    void initBanner() override;
    void sendInstallReport() override;
    void activateOfferWall(const std::string& siteId) override;
    void preloadInterstitial() override;
    void initFullAd() override;
    void showFullAd(int placement) override;
    void initIconAd() override;
    void showIconAd() override;
    void hideIconAd() override;
    void initWallAdButton() override;
    void showWallAdButton() override;
    void hideWallAdButton() override;
    void showTextAd() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The wall button's action: one of the two walls.
    RootViewController::Wall showWallAd();

    // Properties: each null until made.
    UIAd* bannerHost() const { return m_banner.get(); }
    UIWebFullAd* fullAd() const { return m_fullAd.get(); }
    AdPictureView* iconAd() const { return m_iconAd.get(); }
    AdPictureView* wallAdButton() const { return m_wallAdButton.get(); }
    RootViewController& rootViewController() { return m_rootViewController; }

    // Takes every view off the screen and lets it go (before the engine shuts down).
    void releaseViews();

private:
    // A view replaced or let go leaves the overlay.
    static void removeView(gx::RetainRef<AdPictureView>& view);

    AdSettings m_settings;
    RootViewController m_rootViewController;
    std::unique_ptr<UIAd> m_banner;
    gx::RetainRef<UIWebFullAd> m_fullAd;
    gx::RetainRef<AdPictureView> m_iconAd;
    gx::RetainRef<AdPictureView> m_wallAdButton;
};
