// AdSettings: the values the desktop's ads need that the game's master data does not hold. A
// desktop has no ad network, so the banner and the two ad walls are the game's own house ads: the
// page the house banner links to, and the pages the offer wall and the promotion wall open in the
// browser. Each has a default and an environment setting that replaces it; tests fill the record
// directly.
#pragma once

#include <string>

struct AdSettings {
    // Environment settings.
    static constexpr const char* kHouseBannerLinkSetting = "GX_HOUSE_BANNER_URL";
    static constexpr const char* kOfferWallPageSetting = "GX_OFFER_WALL_URL";
    static constexpr const char* kPromotionWallPageSetting = "GX_PROMOTION_WALL_URL";

    // Where a tap on the house banner leads.
    std::string houseBannerLink = "https://www.example.invalid/pomvi/";
    // The pages of the two ad walls the wall button opens.
    std::string offerWallPage = "https://www.example.invalid/pomvi/offers/";
    std::string promotionWallPage = "https://www.example.invalid/pomvi/games/";

    // The defaults with every environment setting that is set applied.
    static AdSettings fromEnvironment();
};
