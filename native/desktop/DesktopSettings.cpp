#include "native/desktop/DesktopSettings.h"

#include <cstdlib>

namespace {

void applySetting(const char* name, std::string* value)
{
    const char* set = std::getenv(name);
    if (set != nullptr) {
        *value = set;
    }
}

}  // namespace

DesktopSettings DesktopSettings::fromEnvironment()
{
    DesktopSettings settings;
    applySetting(kStoreHostSetting, &settings.storeHost);
    applySetting(kTwitterHostSetting, &settings.twitterHost);
    applySetting(kFacebookHostSetting, &settings.facebookHost);
    applySetting(kRecommendSchemeSetting, &settings.recommendScheme);
    applySetting(kRecommendHostSetting, &settings.recommendHost);
    applySetting(kRecommendPathSetting, &settings.recommendPath);
    applySetting(kBundleIdSetting, &settings.bundleId);
    return settings;
}
