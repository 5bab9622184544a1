// Sound files from memory, loaded the way the audio engine loads a file once it has opened the
// device in its own format (the dummy device here): as an effect (Mix_LoadWAV: WAV, AIFF, VOC or
// Ogg Vorbis, recognised from the bytes, decoded whole and converted to the device's format) and
// as music (Mix_LoadMUS, which opens the file with the decoder its name's ending names, or the one
// its bytes look like when the ending names none). The first byte chooses the ending; the rest is
// the file. A decoded effect must hold whole frames of the device's format.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/extensions/audio/MixerAudioEngine.h"

namespace {

// The decoders the endings ".ogg" (the game's), ".wav" and an unknown one choose.
constexpr Mix_MusicType kMusicTypes[] = {MUS_OGG, MUS_WAV, MUS_NONE};

volatile uint8_t s_sink = 0;

void readAll(const Mix_Chunk& chunk)
{
    for (Uint32 at = 0; at < chunk.alen; ++at) {
        s_sink = static_cast<uint8_t>(s_sink + chunk.abuf[at]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Refusals write log lines; millions of them would only flood the fuzzer's output.
    FILE* sink = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(sink);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!gxaudio::MixerAudioEngine::shared()->isOpen()) {
        std::fprintf(stderr, "fuzz_sound: the audio engine has no device\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20) {
        return 0;
    }
    const uint8_t* file = data + 1;
    const int length = static_cast<int>(size - 1);
    int rate = 0;
    int channels = 0;
    if (!gxaudio::MixerAudioEngine::shared()->outputFormat(&rate, &channels)) {
        std::abort();
    }

    if (Mix_Chunk* effect = Mix_LoadWAV_RW(SDL_RWFromConstMem(file, length), 1)) {
        readAll(*effect);
        if (effect->alen % (sizeof(int16_t) * static_cast<Uint32>(channels)) != 0) {
            std::abort();
        }
        Mix_FreeChunk(effect);
    }
    const Mix_MusicType type = kMusicTypes[data[0] % std::size(kMusicTypes)];
    if (Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(file, length), type, 1)) {
        Mix_FreeMusic(music);
    }
    return 0;
}
