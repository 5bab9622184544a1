// AdSettings: the values the desktop's ads need that the game's master data does not hold. A
// desktop has no ad network, so the banner and the two ad walls are the game's own house ads: the
// page the house banner links to, and the pages the offer wall and the promotion wall open in the
// browser, by default pages of the game's own among its resources (see housePages.h). Each has a
// default and an environment setting that replaces it; tests fill the record directly.
#pragma once

#include <string>

#include "native/desktop/browser/housePages.h"

struct AdSettings {
    // Environment settings.
    static constexpr const char* kHouseBannerLinkSetting = "GX_HOUSE_BANNER_URL";
    static constexpr const char* kOfferWallPageSetting = "GX_OFFER_WALL_URL";
    static constexpr const char* kPromotionWallPageSetting = "GX_PROMOTION_WALL_URL";

    // Where a tap on the house banner leads: the book, where the new friends it promises go.
    std::string houseBannerLink = std::string("https://") + kHouseHost + "/book.html";
    // The pages of the two ad walls the wall button opens: the shop's offers and the recommended
    // corners of the game.
    std::string offerWallPage = std::string("https://") + kHouseHost + "/shop.html";
    std::string promotionWallPage = std::string("https://") + kHouseHost + "/ossm.html";

    // The defaults with every environment setting that is set applied.
    static AdSettings fromEnvironment();
};
