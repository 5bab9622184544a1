// NativeDevice: the device-level services the game asks for: the user's preferred languages
// (the game picks its master data and resources by whether the first one is Japanese), a plain
// alert, and the system music volume that the title screen's sound switch sets. The desktop stub
// derives the language list from the user's locale settings, shows alerts drawn in the game and
// keeps the volume.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/platform/NativeService.h"

class NativeDevice : public NativeService {
public:
    explicit NativeDevice(NativeRequestLog* log)
        : NativeService("device", log)
    {
    }

    // The preferred languages, most preferred first: the override when one is set, else the
    // language of the user's locale ("ja_JP.UTF-8" gives "ja"), else none.
    virtual std::vector<std::string> preferredLanguages();
    // Replaces the list the device reports; nullopt goes back to the locale settings.
    void setPreferredLanguages(std::optional<std::vector<std::string>> languages);

    // An alert with the title, the message and one button "OK"; nothing is reported back. The
    // request is recorded with the message.
    virtual void showAlert(const std::string& title, const std::string& message);

    // The music volume, 0 to 1; values outside are clamped.
    virtual void setMusicVolume(float volume);
    virtual float getMusicVolume();

    static constexpr float kFullVolume = 1.0f;

private:
    std::optional<std::vector<std::string>> m_languages;
    float m_musicVolume = kFullVolume;
};
