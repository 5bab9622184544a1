/*
 * Carries the music volume between the audio engine, which holds the current level, and the user
 * defaults, from which the constructor restores it.
 */
#include "native/desktop/device/MusicPlayerDevice.h"

#include <string>

#include "engine/extensions/audio/MixerAudioEngine.h"
#include "native/desktop/storage/UserDefaults.h"

using gxaudio::MixerAudioEngine;

MusicPlayerDevice::MusicPlayerDevice(NativeRequestLog* log, UserDefaults* defaults)
    : NativeDevice(log)
    , m_defaults(defaults)
{
    if (const std::optional<double> kept = m_defaults->number(kMusicVolumeKey)) {
        MixerAudioEngine::setPlayerVolume(static_cast<float>(*kept));
    }
}

void MusicPlayerDevice::setMusicVolume(float volume)
{
    MixerAudioEngine::setPlayerVolume(volume);
    // Read back, so the log and the defaults get the level the engine reports, not the argument.
    const float level = MixerAudioEngine::playerVolume();
    remember("setMusicVolume", std::to_string(level));
    m_defaults->set(kMusicVolumeKey, picojson::value(static_cast<double>(level)));
    m_defaults->synchronize();
}

float MusicPlayerDevice::getMusicVolume()
{
    return MixerAudioEngine::playerVolume();
}
