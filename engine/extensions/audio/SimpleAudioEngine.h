// gxaudio::SimpleAudioEngine is the engine's audio interface: one background-music channel and
// any number of sound effects, addressed by resource name. Each call turns the name into a full
// path through the file utilities and hands it to the platform audio engine (MixerAudioEngine),
// which decodes and plays it. The game plays its music and tap sounds through it, and scene-file
// timelines their sound keyframes. There is nothing to stop, pause or query: the game never asks.
//
// gxaudio::TypeInfo is the audio layer's own run-time type id, of the engine's form.
#pragma once

#include <cstdint>

namespace gxaudio {

class TypeInfo {
public:
    virtual uint32_t getTypeId() = 0;

protected:
    ~TypeInfo() = default;
};

class SimpleAudioEngine final : public TypeInfo {
public:
    // The one instance, made on the first call and again after end.
    static SimpleAudioEngine* getInstance();
    // Deletes the instance, then shuts the platform engine down with everything it holds; the next
    // call makes fresh ones. The game calls it when the application goes to the background.
    static void end();

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

    // Replaces any music playing.
    void playBackgroundMusic(const char* fileName, bool loop);
    // Volumes are clamped to 0..1; anything not below 1, not a number included, is 1.
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    // The platform's sound id; 0 when the effect cannot be played.
    uint32_t playEffect(const char* fileName, bool loop);
    // Loads the effect so that a later playEffect starts at once.
    void preloadEffect(const char* fileName);

    // A hash of "N7gxaudio17SimpleAudioEngineE" (the engine's type-name hash).
    uint32_t getTypeId() override;

private:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;
};

// The volume the platform engine is given for a requested one.
float clampVolume(float volume);

}  // namespace gxaudio
