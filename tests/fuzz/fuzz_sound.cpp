// Sound files from memory, through the audio engine's own readers once it has opened the device in
// its own format (the dummy device here): as an effect (a WAV file, or the WAV file of the samples
// the check decodes an Ogg Vorbis file to, decoded whole and converted to the device's format) and
// as music (opened by the decoder its first bytes call for, then played for a mix, in which its
// decoder makes its first reads). Files of any other kind must be refused before SDL2_mixer reads
// them, and a decoded effect must hold whole frames of the device's format. SDL2_mixer is not built
// with the sanitizers: its reads and writes out of bounds show under valgrind, which runs this body
// over the seeds in the normal build.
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

// Opens the engine's device once: from LLVMFuzzerInitialize under libFuzzer, at the first input
// when a plain main calls the body.
void openDevice()
{
    static const bool open = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return MixerAudioEngine::shared()->isOpen();
    }();
    if (!open) {
        std::fprintf(stderr, "fuzz_sound: the audio engine has no device\n");
        std::abort();
    }
}

// Plays the music once until the device has mixed it: the first mix decodes a read of the file (a
// few, for a short one or one of a low rate) through its decoder.
void playForAMix(Mix_Music* music)
{
    if (Mix_PlayMusic(music, 1) != 0) {
        return;
    }
    gx::test::MixCounter mixes;
    if (!mixes.waitFor(1)) {
        std::fprintf(stderr, "fuzz_sound: the audio device stopped mixing\n");
        std::abort();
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
        playForAMix(music);
        Mix_FreeMusic(music);
    }
    return 0;
}
