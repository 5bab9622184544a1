// The check the audio engine makes of a sound file before SDL2_mixer reads it. The engine plays
// WAV and Ogg Vorbis only, told apart by their first bytes. SDL2_mixer on its own would sniff any
// format it knows, sizes its buffers by the lengths a WAV file's chunks state, overflows its
// resampler's sizes for sample rates of a few megahertz, and grows an effect by the ratio of the
// device's rate to a rate of a few hertz, reads as many loops of a WAV file's sampler chunk as its
// count says and, looking for the texts it copies at every byte of a list, reads the length after
// a name and the text up to its zero byte wherever they end. So the check walks a WAV file's chunks
// (each must lie inside the file), reads its format chunk and the loop count of a sampler chunk,
// walks a list of texts both as RIFF lays it out and as SDL2_mixer does, reads every link of an Ogg
// stream through libvorbisfile, and admits only the channel counts and sample rates below. Used by
// MixerAudioEngine's readers, on the main thread and on the effect preloader's; it keeps no state
// between calls.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace gxaudio {

// The channels and sample rates a sound file may have. Effects are converted whole to the
// device's rate: a file stating 1 Hz became 44100 times its size (88 MB and seconds of resampling
// for 300 bytes), so the lowest rate is that of the plainest recordings.
constexpr int kMaxSoundChannels = 8;
constexpr long kMinSoundRate = 4000;
constexpr long kMaxSoundRate = 384000;

// MUS_WAV or MUS_OGG for a file SDL2_mixer may read, with the source back where it was; MUS_NONE,
// with SDL's error text saying why, for anything else (the source is then left anywhere).
Mix_MusicType checkSoundFile(SDL_RWops* source);

}  // namespace gxaudio
