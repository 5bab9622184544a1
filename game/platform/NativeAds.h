// NativeAds: the advertising the game shows: the banner host made by the application shell at
// launch, the full-screen ad (prepared at start-up, shown for a placement of the master table
// "fullad"), the icon-ad strip, the wall-ad button and the text ad, and the ad networks' own calls
// of the shell (the install report at launch, the offer wall's activation and the interstitial's
// preload each time the application becomes active, the offer wall's background task and
// conversion check as the application goes to the background and comes back). The desktop stub
// shows nothing and records the requests.
#pragma once

#include <string>

#include "game/platform/NativeService.h"

class NativeAds : public NativeService {
public:
    explicit NativeAds(NativeRequestLog* log)
        : NativeService("ads", log)
    {
    }

    virtual void initBanner() { record("initBanner"); }
    virtual void sendInstallReport() { record("sendInstallReport"); }
    virtual void activateOfferWall(const std::string& siteId) { record("activateOfferWall", siteId); }
    virtual void preloadInterstitial() { record("preloadInterstitial"); }
    virtual void initFullAd() { record("initFullAd"); }
    virtual void showFullAd(int placement) { record("showFullAd", std::to_string(placement)); }
    virtual void initIconAd() { record("initIconAd"); }
    virtual void showIconAd() { record("showIconAd"); }
    virtual void hideIconAd() { record("hideIconAd"); }
    virtual void initWallAdButton() { record("initWallAdButton"); }
    virtual void showWallAdButton() { record("showWallAdButton"); }
    virtual void hideWallAdButton() { record("hideWallAdButton"); }
    virtual void showTextAd() { record("showTextAd"); }
    // The application went to the background / is coming back to the foreground.
    virtual void applicationDidEnterBackground() { record("applicationDidEnterBackground"); }
    virtual void applicationWillEnterForeground() { record("applicationWillEnterForeground"); }
};
