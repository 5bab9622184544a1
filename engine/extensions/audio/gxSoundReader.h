// What the checks of the two sound formats share (gxWavFileCheck.h, gxOggFileCheck.h): the reader a
// file is checked for, the channels and rates every sound may have, the bounds of an effect's
// samples, and how a refusal is told. Internal to the check of sound files (gxSoundFileCheck.h); it
// keeps no state.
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

// SDL2_mixer cuts the samples SDL's reader decoded for an effect to `length & ~(frame bytes - 1)`,
// which is whole frames only when a frame's bytes are a power of two: 6 frames of 16-bit samples of
// 3 channels, 36 bytes, are cut to 32, and the device then mixes part of a frame. So an effect
// holds a multiple of this many frames of its channels (1 for 1, 2, 4 and 8 channels; 4 for 3 and 6;
// 8 for 5 and 7): samples being of 1, 2 or 4 bytes, the length is then a multiple of the next power
// of two above the frame, which the cut keeps as it is.
int effectFrameGroup(int channels);

// The most frames of the samples an effect decodes to (`decoded`) that it may hold on the device:
// kMaxEffectSeconds at their rate, kMaxEffectBytes, and no more than SDL2_mixer can convert
// (longestEffectBytes); a multiple of effectFrameGroup.
Sint64 longestEffectFrames(const SoundFormat& decoded, const SoundFormat& device);

// Refuses the file: SDL's error text says the problem; false.
bool refuseSound(const char* problem);

}  // namespace gxaudio
