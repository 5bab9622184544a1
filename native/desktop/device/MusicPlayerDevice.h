// MusicPlayerDevice: the desktop's device service as far as the music volume goes. The volume is
// the level of the audio engine's music player (what a phone's system music volume is): setting it
// scales the music that plays, reading it reads the engine back, and it is kept in the user
// defaults, so a player who muted the music finds it muted at the next start as on a phone. The
// language and the plain alert (an AlertView in the director's overlay) are the base device's.
// Installed by the desktop services, headless or with a window. Main thread only.
#pragma once

#include "game/platform/NativeDevice.h"

class UserDefaults;

class MusicPlayerDevice : public NativeDevice {
public:
    // The user-defaults key of the music player's level.
    static constexpr const char* kMusicVolumeKey = "MusicPlayerVolume";

    // Applies the level kept in the defaults (not owned; they outlive the service).
    MusicPlayerDevice(NativeRequestLog* log, UserDefaults* defaults);

    void setMusicVolume(float volume) override;
    float getMusicVolume() override;

private:
    UserDefaults* m_defaults;
};
