// The check of an Ogg Vorbis file before SDL2_mixer reads it, and what it is handed. The stream is
// read link by link through libvorbisfile (the library SDL2_mixer decodes with): the first link
// must be of a playable channel count and rate, and every other keep them. SDL2_mixer's music
// reader decodes a new link into a buffer sized for the one before and then copies as much out of
// one sized for the new link's channels (past its end when they are fewer), and plays a read of
// it uninitialised when only the rate changes; an effect's copy states one format for all its
// samples. Music is handed on as it is, as SDL2_mixer decodes it while it plays. An effect
// SDL2_mixer would decode whole into memory, however long, its length counted in a 32-bit int, so
// it is decoded here into 16-bit samples and handed on as a copy that is a PCM WAV file of them,
// cut to whole groups of frames (see effectFrameGroup). Decoding stops as soon as the samples pass
// what an effect may hold (kMaxEffectSeconds, kMaxEffectBytes, and what SDL2_mixer can convert:
// see longestEffectFrames), refusing the effect, so a short file that decodes to hours, or states
// a rate and channels of many megabytes a second, takes no more memory than the largest effect. Internal to the check of sound files (gxSoundFileCheck.h).
#pragma once

#include <SDL.h>

#include "engine/extensions/audio/gxSoundReader.h"

namespace gxaudio {

// What SDL2_mixer may read for the Ogg Vorbis file read from `start` of the source (which stays the
// caller's): for music the source, back at `start` (MUS_OGG); for an effect the WAV copy of its
// samples (MUS_WAV), which frees its bytes when closed; nothing, SDL's error text saying why, when
// it is refused.
CheckedSoundFile checkedOgg(SDL_RWops* source, Sint64 start, const SoundReader& reader);

}  // namespace gxaudio
