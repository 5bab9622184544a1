// UIAd: the banner-ad host the shell makes at launch. The master data's "ADTYPE" chooses one of
// four banner networks; none of them exists on a desktop, so for the three whose banner the game
// places itself (networks 0 to 2) the host keeps the same strip along the bottom of the screen,
// (0, H - 50, W, 50), and shows the game's own house banner there, whose tap opens the house
// link in the browser; network 3, which places its own view, shows nothing here, and neither does
// a game whose master data did not parse. The network's own calls are logged and do nothing. The
// host itself takes no touches: only the banner's strip does. Made by DesktopAds; main thread only.
#pragma once

#include <string>

#include "engine/core/base/RetainRef.h"
#include "engine/core/math/GxGeometry.h"
#include "native/ads/AdPictureView.h"

class Common;

class UIAd {
public:
    enum Network : int {
        kNoNetwork = -1,
        kIMobile = 0,
        kNend = 1,
        kAdMob = 2,
        kMedibaAd = 3,
    };

    static constexpr const char* kNetworkSetting = "ADTYPE";
    static constexpr const char* kHouseBanner = "ad-house-banner.png";
    static constexpr float kBannerHeight = 50.0f;
    // Over the game and the movie's strip, under the full-screen ad and the alerts.
    static constexpr int kOverlayZ = 300;

    // The network of the master data: "AD_IMOBLE" 0, "AD_NEND" 1, "AD_ADMOB" 2, anything else
    // (a missing setting too) 3; none when the master data did not parse.
    static int chooseNetwork(const Common& common);
    // The banner's frame on a screen of that size, in screen points (origin at the top left).
    static gx::GxRect bannerFrame(const gx::GxSize& screen);

    // Creation: the host of the chosen network, its banner (if any) shown in the overlay.
    UIAd(const Common& common, std::string houseLink);
    ~UIAd();
    UIAd(const UIAd&) = delete;
    UIAd& operator=(const UIAd&) = delete;

    // Properties
    int network() const { return m_network; }
    // The house banner; null when the network shows none.
    AdPictureView* banner() const { return m_banner.get(); }

private:
    // The network's own banner request, which a desktop cannot make: one log line.
    void logNetworkRequest(const Common& common) const;

    int m_network = kNoNetwork;
    std::string m_houseLink;
    gx::RetainRef<AdPictureView> m_banner;
};
