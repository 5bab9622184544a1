// What the checks of the two sound formats share (gxWavFileCheck.h, gxOggFileCheck.h): the reader a
// file is checked for, the channels and rates every sound may have, and how a refusal is told.
// Internal to the check of sound files (gxSoundFileCheck.h); it keeps no state.
#pragma once

#include "engine/extensions/audio/gxSoundFileCheck.h"

namespace gxaudio {

// The reader a file is checked for: music, or an effect for a device of the format given.
struct SoundReader {
    bool music = false;
    SoundFormat device;
};

// Whether a sound may have the channels and rate (kMaxSoundChannels, kMinSoundRate, kMaxSoundRate).
bool isPlayableFormat(long channels, long rate);

// Refuses the file: SDL's error text says the problem; false.
bool refuseSound(const char* problem);

}  // namespace gxaudio
