// NativeAds: the advertising the game shows: the full-screen ad (prepared at start-up, shown for
// a placement of the master table "fullad"), the icon-ad strip, the wall-ad button and the text
// ad. The desktop stub shows nothing and records the requests.
#pragma once

#include <string>

#include "native/services/NativeService.h"

class NativeAds : public NativeService {
public:
    explicit NativeAds(NativeRequestLog* log)
        : NativeService("ads", log)
    {
    }

    virtual void initFullAd() { record("initFullAd"); }
    virtual void showFullAd(int placement) { record("showFullAd", std::to_string(placement)); }
    virtual void initIconAd() { record("initIconAd"); }
    virtual void showIconAd() { record("showIconAd"); }
    virtual void hideIconAd() { record("hideIconAd"); }
    virtual void initWallAdButton() { record("initWallAdButton"); }
    virtual void showWallAdButton() { record("showWallAdButton"); }
    virtual void hideWallAdButton() { record("hideWallAdButton"); }
    virtual void showTextAd() { record("showTextAd"); }
};
