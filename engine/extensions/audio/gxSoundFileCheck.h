// The check the audio engine makes of a sound file before SDL2_mixer reads it, and what it hands
// SDL2_mixer to read. The engine plays WAV and Ogg Vorbis only, told apart by their first bytes.
// SDL2_mixer on its own would sniff any format it knows, overflows its resampler's sizes for sample
// rates of a few megahertz and grows an effect by the ratio of the device's rate to a rate of a few
// hertz. Effects are at most kMaxEffectSeconds long and kMaxEffectBytes decoded, and hold a whole
// number of the groups of frames SDL2_mixer keeps whole (see effectFrameGroup in gxSoundReader.h).
// Each format has its own rules, in a file of its own: gxWavFileCheck.h (SDL2_mixer reads a copy of
// only the chunks a WAV file plays from) and gxOggFileCheck.h (an Ogg Vorbis effect is decoded here
// and handed on as a WAV file of its samples); gxWavWriter.h writes those copies. Used by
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

// The longest an effect may play. Effects are short sounds (the game's last 2.5 s at most), and
// SDL2_mixer holds one whole in memory, decoded and converted to the device's format: a file of a
// few hundred kilobytes could decode to hundreds of megabytes. Music is streamed, and may be longer.
constexpr int kMaxEffectSeconds = 10;

// The most bytes an effect's samples may take decoded, whatever channels and rate its file states:
// those of kMaxEffectSeconds of stereo at 48 kHz in the widest samples a reader decodes to (4
// bytes), 3,840,000. Seconds are counted at the rate the file states, so on their own they let
// 10 s of 8 channels at 384 kHz (a file of 15 KB) be 61 MB of 16-bit samples; an effect of more
// channels or a higher rate than that stereo lasts less (8 channels of 16 bits at 384 kHz: 0.625 s).
constexpr Sint64 kMaxEffectBytes = Sint64{kMaxEffectSeconds} * 48000 * 2 * 4;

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
