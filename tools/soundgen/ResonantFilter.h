// A two-pole resonant filter (low-pass, high-pass or band-pass) for one note of the synthesiser.
// Its cutoff may change between samples, for sweeps; the state carries over, so a sweep is smooth.
#pragma once

#include "tools/soundgen/SoundRecipe.h"

namespace soundgen {

class ResonantFilter {
public:
    ResonantFilter(FilterType type, double q, int sampleRate);

    // Sets the cutoff (or band centre) in Hz; kept below the Nyquist frequency.
    void setCutoff(double hertz);
    double process(double input);

private:
    FilterType m_type;
    double m_q;
    double m_sampleRate;
    double m_b0 = 1.0;
    double m_b1 = 0.0;
    double m_b2 = 0.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_z1 = 0.0;
    double m_z2 = 0.0;
};

}  // namespace soundgen
