/*
 * Measures generated sines whose levels can be worked out by hand, and compares the results with
 * those figures. The first test covers the loudest window alone; the second covers the gain built
 * on such a level, with its limit at a peak ceiling. Silence is tried in both.
 */
#include "tools/soundgen/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace soundgen {
namespace {

constexpr int kLoudnessRate = 44100;

std::vector<float> sine(double amplitude, double seconds, double silenceAfter = 0.0)
{
    std::vector<float> samples(static_cast<size_t>((seconds + silenceAfter) * kLoudnessRate), 0.0f);
    const auto sounding = static_cast<size_t>(seconds * kLoudnessRate);
    for (size_t index = 0; index < sounding; ++index) {
        // At 450 Hz a period is exactly 98 samples, so a 100 ms window holds 45 whole periods and
        // its mean square is exact.
        const double phase = 2.0 * 3.14159265358979 * 450.0 * index / kLoudnessRate;
        samples[index] = static_cast<float>(amplitude * std::sin(phase));
    }
    return samples;
}

TEST(LoudnessTest, TheLoudestWindowOfKnownSignals)
{
    struct Case {
        std::vector<float> samples;
        double db;
    };
    // A full-scale sine has an RMS of 0.707, or -3.01 dB; halving the amplitude takes off 6.02 dB
    // more.
    const Case cases[] = {
        {sine(1.0, 1.0), -3.01},
        {sine(0.5, 1.0), -9.03},
        // 50 ms of sound fills half of a window: 3 dB less.
        {sine(1.0, 0.05, 0.5), -6.02},
        {std::vector<float>(kLoudnessRate, 0.0f), kSilenceDb},
        {std::vector<float>(), kSilenceDb},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(loudestWindowDb(c.samples.data(), c.samples.size(), kLoudnessRate), c.db, 0.02) << c.samples.size();
    }
}

TEST(LoudnessTest, TheLevellingGainStopsAtTheCeiling)
{
    struct Case {
        double amplitude;
        double target;
        double gain;
    };
    const Case cases[] = {
        {0.1, -14.0, 2.8216},  // -23.01 dB raised by 9.01 dB
        {0.1, -6.0, 7.0879},   // the peak after: 0.709, still under the ceiling
        // 12.6 would pass the ceiling of 0.891; the sampled sine peaks at 0.1 x cos(pi / 98).
        {0.1, -1.0, 8.9146},
    };
    for (const Case& c : cases) {
        const std::vector<float> samples = sine(c.amplitude, 1.0);
        EXPECT_NEAR(levellingGain(samples.data(), samples.size(), kLoudnessRate, c.target, 0.891), c.gain, 0.002)
            << c.target;
    }
    const std::vector<float> silence(kLoudnessRate, 0.0f);
    // Silence has no level to raise, so its gain is exactly 1.
    EXPECT_EQ(levellingGain(silence.data(), silence.size(), kLoudnessRate, -14.0, 0.891), 1.0);
}

}  // namespace
}  // namespace soundgen
