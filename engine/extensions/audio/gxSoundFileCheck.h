// The check the audio engine makes of a sound file before SDL2_mixer reads it, and what it hands
// SDL2_mixer to read. The engine plays WAV and Ogg Vorbis only, told apart by their first bytes.
// SDL2_mixer on its own would sniff any format it knows, overflows its resampler's sizes for sample
// rates of a few megahertz and grows an effect by the ratio of the device's rate to a rate of a few
// hertz. Its WAV music reader sizes its buffers by the lengths chunks state, steps from chunk to
// chunk without the pad byte after a chunk of odd length, stops at a chunk of length 0, reads as
// many loops of a sampler chunk as its count says and looks for texts at every byte of a list; on
// a file as it came, that walk can be led into bytes no chunk holds. So SDL2_mixer never reads a WAV
// file as it came. The check walks its chunks as RIFF lays them out (each must lie inside the
// file) and takes the first format chunk (a playable channel count and rate, and samples of a
// format the reader decodes soundly, see below), the first data chunk after it and the first
// sampler chunk (holding the loops it counts); SDL2_mixer is handed a copy in memory we write that
// holds those and nothing else: the format, the sampler cut to its first kMaxSampleLoops loops,
// then the data cut to whole frames (not empty), each before the data of even length (an odd format
// chunk takes its pad byte in). A walk with pad bytes and one without meet the same chunks, none is
// empty, and no list is there to be read. An Ogg Vorbis stream is read link by link through
// libvorbisfile. Music is handed on as it is, as SDL2_mixer decodes it while it plays. An effect
// SDL2_mixer would decode whole into memory, however long, its length counted in a 32-bit int, so
// it is decoded here into 16-bit samples and handed on as a copy that is a PCM WAV file of them.
// Every link must keep the first link's channels and rate, and decoding stops as soon as the
// samples pass what SDL2_mixer can convert (longestEffectBytes), refusing the effect.
//
// The two readers decode different sample formats, and only some soundly. Music is streamed by
// SDL2_mixer's own WAV reader: PCM of 8, 16, 24 and 32 bits, 32-bit float, A-law and mu-law (64-bit
// float it converts one sample past its buffer on every read, so it is refused). An effect is
// decoded whole by SDL's WAV reader (PCM, 32-bit float, A-law, mu-law, Microsoft and IMA ADPCM),
// then converted by SDL2_mixer to the device's format in one buffer it sizes in a 32-bit int, so
// an effect whose converted size would not fit is refused (longestEffectBytes). Either way the
// format chunk's block align must be that of the samples it states. Used by MixerAudioEngine's
// readers, on the main thread and on the effect preloader's; it keeps no state between calls.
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

// The loops of a sampler chunk the copy keeps. SDL2_mixer's music reader grows its list of loops one
// at a time and looks through all of them on every read; a sampler holds one loop or a few (a
// sustain and a release), so the loops past these are left out.
constexpr int kMaxSampleLoops = 16;

// Samples as SDL describes them: its sample format, the channels and the rate.
struct SoundFormat {
    SDL_AudioFormat format = 0;
    int channels = 0;
    int rate = 0;
};

// What SDL2_mixer is handed for a sound file: the source to read it from and its kind, MUS_WAV or
// MUS_OGG; no source and MUS_NONE for a file it may not read.
struct CheckedSoundFile {
    SDL_RWops* source = nullptr;
    Mix_MusicType type = MUS_NONE;
};

// Take the source of a sound file, read from where it is, to be opened as music by
// Mix_LoadMUSType_RW, or decoded as an effect by Mix_LoadWAV_RW for a device of the format given.
// Music of an Ogg Vorbis file is the source itself, back where it was; every other sound is handed
// on as a WAV copy (MUS_WAV), which frees its bytes when closed, the source closed. Anything else
// is refused with SDL's error text saying why and the source closed; a null source (one that could
// not be opened) is refused with SDL's error text as it was.
CheckedSoundFile checkMusicFile(SDL_RWops* source);
CheckedSoundFile checkEffectFile(SDL_RWops* source, const SoundFormat& device);

// The most bytes of samples in the format given, as SDL's WAV reader decodes them (an Ogg effect's
// copy holds 16-bit samples of its channels and rate), that SDL2_mixer converts to the device's
// format without overflowing: it sizes the converted sound as their length times SDL's growth
// factor for the conversion (SDL_AudioCVT::len_mult) in a 32-bit int. 0 when SDL has no such
// conversion.
Sint64 longestEffectBytes(const SoundFormat& decoded, const SoundFormat& device);

}  // namespace gxaudio
