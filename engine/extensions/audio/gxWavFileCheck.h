// The check of a WAV file before SDL2_mixer reads it, and the copy it is handed in the file's
// place. SDL2_mixer's WAV music reader sizes its buffers by the lengths chunks state, steps from
// chunk to chunk without the pad byte after a chunk of odd length, stops at a chunk of length 0,
// reads as many loops of a sampler chunk as its count says and looks for texts at every byte of a
// list; on a file as it came, that walk can be led into bytes no chunk holds. So SDL2_mixer never
// reads a WAV file as it came. The check walks its chunks as RIFF lays them out (each must lie
// inside the file) and takes the first format chunk (a playable channel count and rate, and samples
// of a format the reader decodes soundly, see below), the first data chunk after it and the first
// sampler chunk (holding the loops it counts); SDL2_mixer is handed a copy in memory we write that
// holds those and nothing else: the format, the sampler cut to its first kMaxSampleLoops loops,
// then the data cut to whole frames (not empty; an effect's to whole groups of frames, see
// effectFrameGroup), each before the data of even length (an odd format chunk takes its pad byte
// in). A walk with pad bytes and one without meet the same chunks, none is empty, and no list is
// there to be read.
//
// The two readers decode different sample formats, and only some soundly. Music is streamed by
// SDL2_mixer's own WAV reader: PCM of 8, 16, 24 and 32 bits, 32-bit float, A-law and mu-law (64-bit
// float it converts one sample past its buffer on every read, so it is refused). An effect is
// decoded whole by SDL's WAV reader (PCM, 32-bit float, A-law, mu-law, Microsoft and IMA ADPCM),
// then converted by SDL2_mixer to the device's format in one buffer it sizes in a 32-bit int; an
// effect longer than kMaxEffectSeconds, larger decoded than kMaxEffectBytes, or whose converted
// size would not fit, is refused (longestEffectFrames). Either way the format chunk's block align must be that of the samples it
// states. Internal to the check of sound files (gxSoundFileCheck.h).
#pragma once

#include <SDL.h>

#include "engine/extensions/audio/gxSoundReader.h"

namespace gxaudio {

// The copy of the WAV file read from `start` of the source (which stays the caller's) for the
// reader, which frees its bytes when closed; null, SDL's error text saying why, when it is refused.
SDL_RWops* checkedWav(SDL_RWops* source, Sint64 start, const SoundReader& reader);

}  // namespace gxaudio
