/*
 * Each call reads the wave at the current phase and then moves the phase on by the frequency over
 * the sample rate, so a change of pitch alters the speed without a jump in the wave. Noise ignores
 * the frequency and leaves the phase alone.
 */
#include "tools/soundgen/Oscillator.h"

#include <cmath>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The correction that rounds off a jump of height 2 at phase 0 over one sample on each side.
double polyBlep(double phase, double step)
{
    // Runs from -1 at the jump to 0 one step later; the branch below climbs from 0 to 1 just
    // before it.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

// A zero seed is replaced because xorshift would stay at zero for good.
Oscillator::Oscillator(Wave wave, int sampleRate, uint32_t seed)
    : m_wave(wave)
    , m_sampleRate(sampleRate)
    , m_state(seed == 0 ? 0x9e3779b9u : seed)
{
}

double Oscillator::noise()
{
    // xorshift32: fast, and the same numbers on every machine.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The state is never 0, so the result stays strictly between -1 and 1.
    return static_cast<double>(m_state) / 2147483648.0 - 1.0;
}

double Oscillator::next(double hertz)
{
    if (m_wave == Wave::kNoise) {
        return noise();
    }
    const double step = hertz / m_sampleRate;
    const double phase = m_phase;
    m_phase += step;
    m_phase -= std::floor(m_phase);
    switch (m_wave) {
    case Wave::kSine:
        return std::sin(2.0 * kPi * phase);
    case Wave::kTriangle:
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::kSaw:
        return 2.0 * phase - 1.0 - polyBlep(phase, step);
    case Wave::kSquare: {
        // The phase moved by half a cycle, so the fall at 0.5 sits at 0 for polyBlep. The rise is
        // added and the fall subtracted.
        const double half = phase + 0.5 - std::floor(phase + 0.5);
        return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(half, step);
    }
    case Wave::kNoise:
        break;
    }
    return 0.0;
}

}  // namespace soundgen
