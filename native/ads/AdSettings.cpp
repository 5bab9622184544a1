#include "native/ads/AdSettings.h"

#include <cstdlib>

namespace {

void applySetting(const char* name, std::string* value)
{
    if (const char* set = std::getenv(name)) {
        *value = set;
    }
}

}  // namespace

AdSettings AdSettings::fromEnvironment()
{
    AdSettings settings;
    applySetting(kHouseBannerLinkSetting, &settings.houseBannerLink);
    applySetting(kOfferWallPageSetting, &settings.offerWallPage);
    applySetting(kPromotionWallPageSetting, &settings.promotionWallPage);
    return settings;
}
