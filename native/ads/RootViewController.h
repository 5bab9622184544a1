// RootViewController: what a desktop keeps of the phone's root view controller: the two ad walls
// it shows when the player taps the wall-ad button. A draw from the system's non-repeatable random
// source picks one, remainders 5 to 9 of the draw modulo 10 the interstitial network's promotion
// wall and 0 to 4 the offer wall of the site "GAME_FEAT_ID"; neither network exists here, so each
// wall is a page of the game's own opened in the browser. A promotion wall counts as shown until
// the next one replaces it or the application goes to the background, which dismisses it. Owned
// by DesktopAds; main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "native/ads/AdSettings.h"

class RootViewController {
public:
    enum class Wall {
        kOfferWall,
        kPromotionWall,
    };
    using RandomSource = std::function<uint32_t()>;

    static constexpr const char* kOfferWallSiteSetting = "GAME_FEAT_ID";

    // The wall of a draw.
    static Wall chooseWall(uint32_t draw) { return draw % 10 > 4 ? Wall::kPromotionWall : Wall::kOfferWall; }
    // Draws of the system's non-repeatable source.
    static uint32_t systemRandom();

    explicit RootViewController(AdSettings settings, RandomSource random = systemRandom);

    // Behaviour
    // Shows one of the walls; the one shown.
    Wall showWallAd();
    // Dismisses a promotion wall still shown.
    void applicationDidEnterBackground();

    // Properties
    bool isPromotionWallShown() const { return m_promotionWallShown; }

private:
    AdSettings m_settings;
    RandomSource m_random;
    bool m_promotionWallShown = false;
};
