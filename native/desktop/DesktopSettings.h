// DesktopSettings: the values the desktop's services need that the game's master data does not
// hold: the hosts of the web sites the share, review and recommendation services address, and the
// application's identifier. Each has a default and an environment setting that replaces it (so a
// test or a player can point the services elsewhere); tests fill the record directly.
#pragma once

#include <string>

#include "native/desktop/browser/housePages.h"

struct DesktopSettings {
    // Environment settings.
    static constexpr const char* kStoreHostSetting = "GX_STORE_HOST";
    static constexpr const char* kTwitterHostSetting = "GX_TWITTER_HOST";
    static constexpr const char* kFacebookHostSetting = "GX_FACEBOOK_HOST";
    static constexpr const char* kRecommendSchemeSetting = "GX_RECOMMEND_SCHEME";
    static constexpr const char* kRecommendHostSetting = "GX_RECOMMEND_HOST";
    static constexpr const char* kRecommendPathSetting = "GX_RECOMMEND_PATH";
    static constexpr const char* kBundleIdSetting = "GX_BUNDLE_ID";

    // The store's web site, where the review page lives. The desktop edition is sold in no store,
    // so by default its review page is the game's own (see housePages.h).
    std::string storeHost = kHouseHost;
    // The sites of the two share pages.
    std::string twitterHost = "twitter.com";
    std::string facebookHost = "www.facebook.com";
    // The daily recommendation list: scheme "http" or "https", host (empty: no downloads) and path.
    std::string recommendScheme = "http";
    std::string recommendHost;
    std::string recommendPath = "/api/v1/get_recommend_list.json";
    // The application's identifier, as the recommendation service knows it.
    std::string bundleId = "gx.pomvi";

    // The defaults with every environment setting that is set applied.
    static DesktopSettings fromEnvironment();
};

// Replaces the value with the environment setting of that name when it is set (also to the empty
// text); leaves it as it is otherwise. The desktop's settings records read the environment so.
void applyEnvironmentSetting(const char* name, std::string* value);
