// Sound files from memory, through the audio engine's own readers once it has opened the device in
// its own format: as an effect (a WAV file, or the WAV file of the samples the check decodes an Ogg
// Vorbis file to, decoded whole and converted to the device's format) and as music (opened by the
// decoder its first bytes call for, then played twice to its end, as the game loops its music, so
// that its decoder reads every part of it: each link of a chained file, the loops the file states,
// the rewind at its end and the last read, cut short). Files of any other kind must be refused
// before SDL2_mixer reads them, and a decoded effect must hold whole frames of the device's format.
// SDL2_mixer is not built with the sanitizers: its reads and writes out of bounds show under
// valgrind, which runs this body over the seeds in the normal build.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/extensions/audio/MixerAudioEngine.h"
#include "tests/engine/extensions/AudioTestSupport.h"

namespace {

using gxaudio::MixerAudioEngine;

volatile uint8_t s_sink = 0;

void readAll(const Mix_Chunk& chunk)
{
    for (Uint32 at = 0; at < chunk.alen; ++at) {
        s_sink = static_cast<uint8_t>(s_sink + chunk.abuf[at]);
    }
}

SDL_RWops* memoryFile(const uint8_t* data, size_t size)
{
    return SDL_RWFromConstMem(data, static_cast<int>(size));
}

// A mix (of 1024 frames) a millisecond: music plays at some twenty times its speed, so a fuzzing
// run spends its time in the readers rather than waiting for the device.
constexpr const char* kMillisecondsAMix = "1";
// The mixes waited for at most, one after another: 9 seconds of music at 44.1 kHz, or a little
// more when the device mixes twice in a wait. Music that would play longer (a loop a file states to
// play for ever, a long file) is stopped there, in under a second.
constexpr int kMostMixes = 400;
// Played twice, the music is rewound at its end, as the game's looped music is.
constexpr int kPlays = 2;

// Opens the engine's device once: from LLVMFuzzerInitialize under libFuzzer, at the first input
// when a plain main calls the body. The device is SDL's disk device writing to /dev/null, which
// mixes at the pace it is given rather than that of a sound card; as it writes what it mixes,
// valgrind also sees a sample played uninitialised.
void openDevice()
{
    static const bool open = [] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", kMillisecondsAMix, 1);
        return MixerAudioEngine::shared()->isOpen();
    }();
    if (!open) {
        std::fprintf(stderr, "fuzz_sound: the audio engine has no device\n");
        std::abort();
    }
}

// Plays the music until it ends, or until kMostMixes mixes were waited for.
void playToItsEnd(Mix_Music* music)
{
    if (Mix_PlayMusic(music, kPlays) != 0) {
        return;
    }
    gx::test::MixCounter mixes;
    for (int mix = 0; mix < kMostMixes && Mix_PlayingMusic() == 1; ++mix) {
        if (!mixes.waitFor(1)) {
            std::fprintf(stderr, "fuzz_sound: the audio device stopped mixing\n");
            std::abort();
        }
    }
    Mix_HaltMusic();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Refusals write log lines; millions of them would only flood the fuzzer's output.
    FILE* sink = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(sink);
    openDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20) {
        return 0;
    }
    openDevice();
    int rate = 0;
    int channels = 0;
    if (!MixerAudioEngine::shared()->outputFormat(&rate, &channels)) {
        std::abort();
    }
    if (Mix_Chunk* effect = MixerAudioEngine::loadEffect(memoryFile(data, size))) {
        readAll(*effect);
        if (effect->alen % (sizeof(int16_t) * static_cast<Uint32>(channels)) != 0) {
            std::abort();
        }
        Mix_FreeChunk(effect);
    }
    if (Mix_Music* music = MixerAudioEngine::loadMusic(memoryFile(data, size))) {
        playToItsEnd(music);
        Mix_FreeMusic(music);
    }
    return 0;
}
