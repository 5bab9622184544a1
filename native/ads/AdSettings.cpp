/*
 * Starts from the built-in defaults and hands each of the three addresses, with its setting's
 * name, to a helper that may overwrite it.
 */
#include "native/ads/AdSettings.h"

#include "native/desktop/DesktopSettings.h"

AdSettings AdSettings::fromEnvironment()
{
    AdSettings settings;
    applyEnvironmentSetting(kHouseBannerLinkSetting, &settings.houseBannerLink);
    applyEnvironmentSetting(kOfferWallPageSetting, &settings.offerWallPage);
    applyEnvironmentSetting(kPromotionWallPageSetting, &settings.promotionWallPage);
    return settings;
}
