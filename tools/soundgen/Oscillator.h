// One oscillator of a note: a waveform read at a frequency that may change every sample (bends,
// vibrato). Square and saw waves are band-limited at their jumps, so high notes do not alias into
// harsh tones; noise is white and comes from a seeded generator, so a build is reproducible.
#pragma once

#include <cstdint>

#include "tools/soundgen/SoundRecipe.h"

namespace soundgen {

class Oscillator {
public:
    Oscillator(Wave wave, int sampleRate, uint32_t seed);

    // The next sample (-1..1) at this frequency in Hz.
    double next(double hertz);

private:
    double noise();

    Wave m_wave;
    double m_sampleRate;
    double m_phase = 0.0;  // 0..1
    uint32_t m_state;
};

}  // namespace soundgen
