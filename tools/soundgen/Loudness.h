// How loud a sound is, as the build levels it and the tests check it: the RMS level of its
// loudest 100 ms (energy over the whole window, so a very short click counts as quieter than a
// held tone of the same peak) and its peak, both in dB below full scale.
#pragma once

#include <cstddef>

namespace soundgen {

constexpr double kSilenceDb = -200.0;

// The loudest 100 ms window's RMS level in dB (kSilenceDb for silence).
double loudestWindowDb(const float* samples, size_t count, int sampleRate);
// The largest absolute sample.
double peakOf(const float* samples, size_t count);
// The factor that brings the sound to `targetDb` unless its peak would pass `ceiling`; then the
// factor that puts the peak on the ceiling. 1 for silence.
double levellingGain(const float* samples, size_t count, int sampleRate, double targetDb, double ceiling);

}  // namespace soundgen
