// gxaudio::MixerAudioEngine is the platform audio engine behind SimpleAudioEngine on the desktop:
// SDL2_mixer decoding WAV and Ogg Vorbis files (told apart by their first bytes, whatever the
// name, and checked first: see gxSoundFileCheck.h), with one music stream and a pool of effect
// channels. One shared engine opens the audio device when it is made and closes it at `end`;
// the next call makes a fresh one. Without an audio device it logs once per process and stays
// silent, and every call still does what it can (volumes are kept). Effects are loaded once per
// path and kept until `end`; preloaded ones are decoded on a thread of their own (EffectPreloader)
// and taken over when they first play. Only full paths are played: a path that is not absolute is
// a name the file utilities found nowhere, reported with a log line.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/extensions/audio/EffectPreloader.h"

namespace gxaudio {

class MixerAudioEngine {
public:
    // The shared engine, made on the first call after start-up or `end`.
    static MixerAudioEngine* shared();
    // The shared engine when one has been made, else null (none is made).
    static MixerAudioEngine* existing();
    // Stops and frees everything the shared engine holds, closes the device and deletes it.
    static void end();
    // Engines made so far in this process.
    static int createdCount();

    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

    // The level of the device's music player (what a phone's system music volume is): it scales
    // the music volume, is kept for the whole process (also across `end`, as the device's volume
    // outlives the game's audio) and starts at 1. Clamped to 0..1.
    static void setPlayerVolume(float volume);
    static float playerVolume();

    // Starts the file as the music, replacing any music playing.
    void playBackgroundMusic(const std::string& path, bool loop);
    // Volumes from 0 to 1.
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    // The channel's number + 1, or 0 when the effect cannot be played.
    uint32_t playEffect(const std::string& path, bool loop);
    // Has the effect decoded off the calling thread, ready for its first play.
    void preloadEffect(const std::string& path);
    // True while the audio device is open.
    bool isOpen() const { return m_open; }

    // Sounds made by the program (a movie's sound track): interleaved signed 16-bit samples in the
    // device's rate and channel count (outputFormat), played once on an effect channel. The engine
    // keeps the samples until the sound is stopped or the engine ends. The sound's id, or 0 when
    // it cannot be played.
    uint32_t playSamples(std::vector<int16_t> samples);
    // Stops the sound when it still plays and frees its samples; an unknown id is ignored.
    void stopSamples(uint32_t id);
    // The device's sample rate and channel count; false while no device is open.
    bool outputFormat(int* rate, int* channels) const;

    // The readers of sound files the engine loads its files with (the fuzz target reads memory
    // with them): a WAV or Ogg Vorbis file, decoded whole as an effect in the device's format or
    // opened as music. Each takes the source: an effect closes it at once, music when it is freed.
    // Null, with SDL's error text saying why, for a file of another kind or a damaged one. Effects
    // need the device open. Safe on any thread (the effect preloader's decodes with them).
    static Mix_Chunk* loadEffect(SDL_RWops* source);
    // The effect of the file at the path, read with loadEffect.
    static Mix_Chunk* loadEffectFile(const std::string& path);
    static Mix_Music* loadMusic(SDL_RWops* source);

private:
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };
    using Chunk = EffectPreloader::Chunk;
    using Music = std::unique_ptr<Mix_Music, MusicDeleter>;

    MixerAudioEngine();
    ~MixerAudioEngine();
    bool open();
    void close();
    void applyMusicVolume() const;
    // The loaded effect of the path: taken from the preloader or loaded on first use; null
    // (reported once) when it cannot be.
    Mix_Chunk* effect(const std::string& path);

    bool m_open = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    Music m_music;
    // Null entries are effects that could not be loaded.
    std::map<std::string, Chunk> m_effects;
    // Made by the first preload; gone before the device closes.
    std::unique_ptr<EffectPreloader> m_preloader;
    struct SampleSound {
        std::vector<int16_t> samples;
        Chunk chunk;
    };
    // By id; the chunks point into their own samples.
    std::map<uint32_t, SampleSound> m_sampleSounds;
};

}  // namespace gxaudio
