/*
 * Builds a settings record from its member defaults, then overwrites one string at a time from the
 * environment. getenv gives null for an unset variable, which keeps the default. Nothing is
 * cached, so a later call reads the environment again.
 */
#include "native/desktop/DesktopSettings.h"

#include <cstdlib>

void applyEnvironmentSetting(const char* name, std::string* value)
{
    if (const char* set = std::getenv(name)) {
        *value = set;
    }
}

DesktopSettings DesktopSettings::fromEnvironment()
{
    DesktopSettings settings;
    applyEnvironmentSetting(kStoreHostSetting, &settings.storeHost);
    applyEnvironmentSetting(kTwitterHostSetting, &settings.twitterHost);
    applyEnvironmentSetting(kFacebookHostSetting, &settings.facebookHost);
    applyEnvironmentSetting(kRecommendSchemeSetting, &settings.recommendScheme);
    applyEnvironmentSetting(kRecommendHostSetting, &settings.recommendHost);
    applyEnvironmentSetting(kRecommendPathSetting, &settings.recommendPath);
    applyEnvironmentSetting(kBundleIdSetting, &settings.bundleId);
    return settings;
}
