/*
 * Loudness comes from a window moved over the sound in small steps, its energy taken from running
 * sums of squares. levellingGain combines that level with the peak to choose one factor for the
 * whole sound.
 */
#include "tools/soundgen/Loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundgen {

namespace {

constexpr double kWindowSeconds = 0.1;
constexpr double kStepSeconds = 0.01;

double toDb(double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : kSilenceDb;
}

}  // namespace

double loudestWindowDb(const float* samples, size_t count, int sampleRate)
{
    const auto window = static_cast<size_t>(kWindowSeconds * sampleRate);
    const auto step = std::max<size_t>(1, static_cast<size_t>(kStepSeconds * sampleRate));
    // Entry n holds the energy of the first n samples, so any window costs one subtraction.
    std::vector<double> energy(count + 1, 0.0);
    for (size_t index = 0; index < count; ++index) {
        energy[index + 1] = energy[index] + static_cast<double>(samples[index]) * samples[index];
    }
    double loudest = 0.0;
    for (size_t start = 0;; start += step) {
        const size_t end = std::min(count, start + window);
        loudest = std::max(loudest, energy[end] - energy[start]);
        // The window that reaches the end is the last, so a sound shorter than a window is
        // measured once.
        if (end == count) {
            break;
        }
    }
    return toDb(std::sqrt(loudest / static_cast<double>(window)));
}

double peakOf(const float* samples, size_t count)
{
    double peak = 0.0;
    for (size_t index = 0; index < count; ++index) {
        peak = std::max(peak, static_cast<double>(std::fabs(samples[index])));
    }
    return peak;
}

double levellingGain(const float* samples, size_t count, int sampleRate, double targetDb, double ceiling)
{
    const double level = loudestWindowDb(samples, count, sampleRate);
    const double peak = peakOf(samples, count);
    // Silence has no level to raise, and a zero peak would be a divisor below.
    if (level <= kSilenceDb || peak <= 0.0) {
        return 1.0;
    }
    // From -26 dB to -20 dB the factor is about 2; with a peak of 0.6 and a ceiling of 0.9 it is
    // held to 1.5.
    const double toTarget = std::pow(10.0, (targetDb - level) / 20.0);
    return std::min(toTarget, ceiling / peak);
}

}  // namespace soundgen
