// The check the audio engine makes of a sound file before SDL2_mixer reads it, and what it hands
// SDL2_mixer to read. The engine plays WAV and Ogg Vorbis only, told apart by their first bytes.
// SDL2_mixer on its own would sniff any format it knows, overflows its resampler's sizes for sample
// rates of a few megahertz and grows an effect by the ratio of the device's rate to a rate of a few
// hertz. Its WAV music reader sizes its buffers by the lengths chunks state, steps from chunk to
// chunk without the pad byte after a chunk of odd length, stops at a chunk of length 0, reads as
// many loops of a sampler chunk as its count says and looks for texts at every byte of a list; on
// a file as it came, that walk can be led into bytes no chunk holds. So SDL2_mixer never reads a WAV
// file as it came. The check walks its chunks as RIFF lays them out (each must lie inside the
// file) and takes the first format chunk (a playable channel count and rate), the first data chunk
// after it (not empty) and the first sampler chunk (holding the loops it counts); SDL2_mixer is
// handed a copy in memory we write that holds those and nothing else: the format, the sampler cut
// to its loops, then the data, each before the data of even length (an odd format chunk takes its
// pad byte in). A walk with pad bytes and one without meet the same chunks, none is empty, and no
// list is there to be read. An Ogg stream is read link by link through libvorbisfile and handed on
// as it is. Used by MixerAudioEngine's readers, on the main thread and on the effect preloader's;
// it keeps no state between calls.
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

// What SDL2_mixer is handed for a sound file: the source to read it from and its kind, MUS_WAV or
// MUS_OGG; no source and MUS_NONE for a file it may not read.
struct CheckedSoundFile {
    SDL_RWops* source = nullptr;
    Mix_MusicType type = MUS_NONE;
};

// Takes the source of a sound file, read from where it is. For an Ogg Vorbis file it hands on the
// source itself, back where it was; for a WAV file the copy, which frees its bytes when closed, the
// source closed. Anything else is refused with SDL's error text saying why and the source closed; a
// null source (one that could not be opened) is refused with SDL's error text as it was.
CheckedSoundFile checkSoundFile(SDL_RWops* source);

}  // namespace gxaudio
