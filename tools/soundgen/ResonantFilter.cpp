/*
 * Turns a cutoff into the coefficients of a two-pole filter and runs samples through them one at a
 * time. A new filter passes its input unchanged until setCutoff is called, so that call comes
 * before the first process. setCutoff rewrites the coefficients and leaves the two state values
 * alone, which lets a caller move the cutoff in the middle of a note.
 */
#include "tools/soundgen/ResonantFilter.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Above this share of the sample rate the filter's coefficients lose their meaning.
constexpr double kHighestCutoffShare = 0.45;

}  // namespace

ResonantFilter::ResonantFilter(FilterType type, double q, int sampleRate)
    : m_type(type)
    , m_q(q)
    , m_sampleRate(sampleRate)
{
}

void ResonantFilter::setCutoff(double hertz)
{
    const double cutoff = std::clamp(hertz, 10.0, m_sampleRate * kHighestCutoffShare);
    const double w0 = 2.0 * kPi * cutoff / m_sampleRate;
    const double cosine = std::cos(w0);
    // A higher q makes alpha smaller and the resonance narrower.
    const double alpha = std::sin(w0) / (2.0 * m_q);
    const double a0 = 1.0 + alpha;
    switch (m_type) {
    case FilterType::kLowPass:
        m_b0 = (1.0 - cosine) / 2.0;
        m_b1 = 1.0 - cosine;
        m_b2 = m_b0;
        break;
    case FilterType::kHighPass:
        m_b0 = (1.0 + cosine) / 2.0;
        m_b1 = -(1.0 + cosine);
        m_b2 = m_b0;
        break;
    case FilterType::kBandPass:
        m_b0 = alpha;
        m_b1 = 0.0;
        m_b2 = -alpha;
        break;
    case FilterType::kNone:
        // Dividing by a0 below turns this into exactly 1, so the input passes through unchanged.
        m_b0 = a0;
        m_b1 = 0.0;
        m_b2 = 0.0;
        m_a1 = 0.0;
        m_a2 = 0.0;
        break;
    }
    m_b0 /= a0;
    m_b1 /= a0;
    m_b2 /= a0;
    if (m_type != FilterType::kNone) {
        m_a1 = -2.0 * cosine / a0;
        m_a2 = (1.0 - alpha) / a0;
    }
}

double ResonantFilter::process(double input)
{
    // Transposed direct form II: two state values, well behaved while the cutoff moves.
    const double output = m_b0 * input + m_z1;
    m_z1 = m_b1 * input - m_a1 * output + m_z2;
    m_z2 = m_b2 * input - m_a2 * output;
    return output;
}

}  // namespace soundgen
