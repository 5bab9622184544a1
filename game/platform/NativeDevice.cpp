/*
 * Answers language, alert and music volume requests from state held in the service and from the
 * user's locale. Volume changes go through record, alerts through remember, while the getters
 * leave no request behind.
 */
#include "game/platform/NativeDevice.h"

#include <algorithm>

#include "engine/platform/app/GxDevice.h"
#include "game/platform/views/AlertView.h"

namespace {

// The language component of a locale identifier: the text before any '_', '-', '.' or '@'.
std::string languageOfLocale(const std::string& locale)
{
    // Without a separator find_first_of gives npos and the whole text is kept: "en-US" gives "en",
    // "C" stays "C".
    return locale.substr(0, locale.find_first_of("_-.@"));
}

}  // namespace

std::vector<std::string> NativeDevice::preferredLanguages()
{
    // An override holding an empty list still counts as set and is returned empty; only nullopt
    // reaches the locale.
    if (m_languages) {
        return *m_languages;
    }
    const std::string language = languageOfLocale(gx::preferredLocale());
    if (language.empty()) {
        return {};
    }
    return {language};
}

void NativeDevice::setPreferredLanguages(std::optional<std::vector<std::string>> languages)
{
    m_languages = std::move(languages);
}

void NativeDevice::showAlert(const std::string& title, const std::string& message)
{
    // The alert writes its own log line.
    remember("showAlert", message);
    AlertView::show(title, message, {"OK"});
}

void NativeDevice::setMusicVolume(float volume)
{
    m_musicVolume = std::clamp(volume, 0.0f, kFullVolume);
    record("setMusicVolume", std::to_string(m_musicVolume));
}

float NativeDevice::getMusicVolume()
{
    return m_musicVolume;
}
