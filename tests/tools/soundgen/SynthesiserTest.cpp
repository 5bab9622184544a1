/*
 * Renders short recipes and measures the samples: their level in a time window, their pitch by
 * counting zero crossings, and their length. Most tests use the mix before levelling, where a
 * full-scale voice keeps its own level and can be compared with plain figures; the levelling test
 * uses the finished sound. Recipes pass through the real reader first, so its defaults, such as
 * one beat a second, take part in the expected values. The loop tests look at both ends of the
 * mix, because what rings past the end must return at the start.
 */
#include "tools/soundgen/Synthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/soundgen/Loudness.h"
#include "tools/soundgen/RecipeReader.h"

namespace soundgen {
namespace {

constexpr int kSynthRate = kSampleRate;

SoundRecipe recipeOf(const std::string& text)
{
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(readRecipe(text, &recipe, &error)) << error;
    return recipe;
}

// Stops before the levelling gain, which would scale the whole mix and hide the absolute levels
// that the tests compare.
std::vector<double> unlevelled(const std::string& text)
{
    std::vector<double> mix;
    std::string error;
    EXPECT_TRUE(Synthesiser().renderUnlevelled(recipeOf(text), &mix, &error)) << error;
    return mix;
}

// The window is cut at the end of the mix and must start before it: the sample count is an
// unsigned difference and also the divisor.
double rmsBetween(const std::vector<double>& mix, double from, double to)
{
    const auto begin = static_cast<size_t>(from * kSynthRate);
    const auto end = std::min(mix.size(), static_cast<size_t>(to * kSynthRate));
    double energy = 0.0;
    for (size_t index = begin; index < end; ++index) {
        energy += mix[index] * mix[index];
    }
    return std::sqrt(energy / static_cast<double>(end - begin));
}

// Upward zero crossings per second over [from, to).
double crossingsPerSecond(const std::vector<double>& mix, double from, double to)
{
    const auto begin = static_cast<size_t>(from * kSynthRate);
    const auto end = std::min(mix.size(), static_cast<size_t>(to * kSynthRate));
    int crossings = 0;
    // Starts one sample in, as each step looks at the sample before. A crossing needs a value
    // strictly below zero first, so silence counts none.
    for (size_t index = begin + 1; index < end; ++index) {
        crossings += mix[index - 1] < 0.0 && mix[index] >= 0.0 ? 1 : 0;
    }
    // Divides by the time asked for, not by the part that exists, so the mix has to reach up to
    // the end of the window.
    return crossings / (to - from);
}

TEST(SynthesiserTest, ALoopsReleaseRingsOnAcrossItsStart)
{
    // Two seconds; the note is held to the very end and releases for half a second more. At
    // 523.25 Hz its last held sample is near a crest, so a loop that dropped the release would
    // jump from there to silence.
    const std::vector<double> mix = unlevelled(R"({"loop": true, "voices": [{"wave": "sine", "notes": "r:1 C5:1",
        "envelope": {"attack": 0.001, "release": 0.5}}]})");
    // The length is the two beats alone; the release adds nothing to it, as it is folded back to
    // the start.
    ASSERT_EQ(mix.size(), 2u * kSynthRate);
    EXPECT_GT(std::fabs(mix.back()), 0.5);
    // A sine of amplitude 1 changes by at most 2 pi f / rate from one sample to the next, so a
    // larger jump at the seam would be a click.
    const double largestStep = 2.0 * 3.14159265 * 523.25 / kSynthRate;
    EXPECT_LT(std::fabs(mix.front() - mix.back()), largestStep);
    EXPECT_GT(rmsBetween(mix, 0.0, 0.1), 0.4);
    // The folded release is over at 0.5 s and the note starts at 1 s, so this stretch between them
    // is silent.
    EXPECT_LT(rmsBetween(mix, 0.55, 0.95), 1e-9);
}

TEST(SynthesiserTest, ALoopsEchoOfItsEndSoundsAtItsStart)
{
    // A blip at 1.5 s echoes 0.75 s later: past the loop's end, so at 0.25 s; its echoes at half
    // the level each follow at 1.0 s, 1.75 s and, around the seam again, 0.5 s.
    const std::string loop = R"({"loop": true, %ECHO% "voices": [{"wave": "sine", "notes": "r:1.5 A5:0.1 r:0.4",
        "envelope": {"attack": 0.001, "release": 0.01}}]})";
    // Both recipes come from one text, so they differ in the echo alone and the dry one gives the
    // level to compare with.
    std::string echoing = loop;
    echoing.replace(echoing.find("%ECHO%"), 6, R"("echo": {"delay": 0.75, "feedback": 0.5, "mix": 0.5},)");
    std::string dry = loop;
    dry.replace(dry.find("%ECHO%"), 6, "");
    const std::vector<double> withEcho = unlevelled(echoing);
    const std::vector<double> without = unlevelled(dry);
    const double blip = rmsBetween(without, 1.5, 1.6);
    EXPECT_GT(blip, 0.5);
    EXPECT_LT(rmsBetween(without, 0.25, 0.35), 1e-9);
    // The n-th echo has 0.5^n of the blip's level: the first, at 2.25 s, wraps to 0.25 s. The
    // fourth, at 4.5 s, wraps to 0.5 s with 0.0625.
    EXPECT_NEAR(rmsBetween(withEcho, 0.25, 0.35), 0.5 * blip, 0.01);
    EXPECT_NEAR(rmsBetween(withEcho, 1.0, 1.1), 0.25 * blip, 0.01);
    EXPECT_NEAR(rmsBetween(withEcho, 0.5, 0.6), 0.0625 * blip, 0.005);
    EXPECT_NEAR(rmsBetween(withEcho, 1.5, 1.6), blip, 0.01);
}

TEST(SynthesiserTest, PitchFollowsNoteBendAndPartials)
{
    struct Case {
        const char* voice;
        double hertz;
    };
    // A bend of 12 semitones doubles the frequency and -12 halves it; a single partial of ratio 2
    // sounds an octave up in place of the note itself.
    const Case cases[] = {
        {R"("wave": "sine", "notes": "A4:1")", 440.0},
        {R"("wave": "sine", "notes": "C5:1")", 523.25},
        {R"("wave": "triangle", "notes": "A3:1")", 220.0},
        {R"("wave": "saw", "notes": "A3:1")", 220.0},
        {R"("wave": "square", "notes": "A3:1")", 220.0},
        {R"("wave": "sine", "notes": "A4:1", "bend": [[0, 12]])", 880.0},
        {R"("wave": "sine", "notes": "A4:1", "bend": [[0, -12]])", 220.0},
        {R"("wave": "sine", "notes": "A4:1", "partials": [[2, 1]])", 880.0},
    };
    for (const Case& c : cases) {
        const std::vector<double> mix = unlevelled(std::string(R"({"voices": [{)") + c.voice + "}]}");
        // The window leaves out the attack and the end. Over 0.8 s one crossing more or less
        // shifts the result by 1.25 Hz, which the tolerance covers.
        EXPECT_NEAR(crossingsPerSecond(mix, 0.1, 0.9), c.hertz, 3.0) << c.voice;
    }
}

TEST(SynthesiserTest, LevellingMeetsTheLoudnessUnlessThePeakWouldPassTheCeiling)
{
    struct Case {
        const char* recipe;
        double loudness;
        double peak;
    };
    // A sine's peak is 3.01 dB above its RMS: -14 dB gives -10.99 dB, about 0.28, and -6 dB gives
    // about 0.71. The voice gains of 0.01 and 3 show that the result does not depend on the level
    // before.
    const Case cases[] = {
        // A held sine: -14 dB over 100 ms, its peak well below the ceiling.
        {R"({"voices": [{"wave": "sine", "notes": "A4:0.5", "gain": 0.01}]})", -14.0, 0.283},
        {R"({"loudness": -6, "voices": [{"wave": "sine", "notes": "A4:0.5", "gain": 3}]})", -6.0, 0.708},
        // A 5 ms click would need a peak far above full scale: it stops at the ceiling.
        {R"({"voices": [{"wave": "sine", "notes": "A5:0.005", "envelope": {"attack": 0.0005, "release": 0.001}}]})",
            -14.0, kPeakCeiling},
    };
    for (const Case& c : cases) {
        RenderedSound sound;
        std::string error;
        ASSERT_TRUE(Synthesiser().render(recipeOf(c.recipe), &sound, &error)) << error;
        const double level = loudestWindowDb(sound.samples.data(), sound.samples.size(), kSynthRate);
        const double peak = peakOf(sound.samples.data(), sound.samples.size());
        // The peak column also selects the check: at the ceiling the sound must stay quieter than
        // asked, elsewhere it must meet its loudness.
        if (c.peak == kPeakCeiling) {
            EXPECT_LT(level, c.loudness) << c.recipe;
            EXPECT_NEAR(peak, kPeakCeiling, 1e-4) << c.recipe;
        } else {
            EXPECT_NEAR(level, c.loudness, 0.05) << c.recipe;
            EXPECT_NEAR(peak, c.peak, 0.01) << c.recipe;
        }
    }
}

TEST(SynthesiserTest, NoiseIsTheSameOnEveryBuildAndDiffersBetweenHits)
{
    const std::string recipe = R"({"voices": [{"wave": "noise", "notes": "x:0.1 x:0.1",
        "envelope": {"attack": 0, "release": 0}}]})";
    const std::vector<double> first = unlevelled(recipe);
    const std::vector<double> second = unlevelled(recipe);
    EXPECT_EQ(first, second);
    // With no attack or release the hits lie end to end, so the second starts exactly 0.1 s after
    // the first.
    const size_t hit = kSynthRate / 10;
    // Fatal, because the comparison below reads two full hits.
    ASSERT_GT(first.size(), 2 * hit);
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + hit, first.begin() + hit));
    EXPECT_GT(rmsBetween(first, 0.0, 0.1), 0.4);
}

TEST(SynthesiserTest, AGivenLengthCutsTheSoundWithAShortFade)
{
    const std::vector<double> mix = unlevelled(R"({"length": 0.1, "voices": [{"wave": "square", "notes": "A4:1"}]})");
    ASSERT_EQ(mix.size(), static_cast<size_t>(kSynthRate / 10));
    // The note would last a second, so the cut falls in the middle of it. The fade must reach
    // exactly zero, be nearly there ten samples earlier and leave the level before 0.09 s
    // untouched.
    EXPECT_EQ(mix.back(), 0.0);
    EXPECT_LT(std::fabs(mix[mix.size() - 10]), 0.05);
    EXPECT_GT(rmsBetween(mix, 0.02, 0.09), 0.5);
}

TEST(SynthesiserTest, AOneShotSoundLastsUntilItsLastReleaseAndEcho)
{
    struct Case {
        const char* recipe;
        double seconds;
    };
    // The first lasts 0.2 + 0.3 = 0.5 s. At tempo 120 a beat is half a second, so the second note
    // ends at beat 1.4, or 0.7 s, and its release, given in seconds, brings 0.8; the rest of 5
    // beats adds nothing. In the third, 0.5^7 is 0.0078, the first echo under 1 %, which gives 0.2
    // + 7 x 0.1 = 0.9.
    const Case cases[] = {
        {R"({"voices": [{"wave": "sine", "notes": "A4:0.2", "envelope": {"release": 0.3}}]})", 0.5},
        {R"({"tempo": 120, "voices": [{"wave": "sine", "start": 1, "notes": "A4:0.4 r:5",
            "envelope": {"release": 0.1}}]})", 0.8},
        // Repeats at 0.1 s, each at half the level, until they fall below 1 %: seven of them.
        {R"({"echo": {"delay": 0.1, "feedback": 0.5, "mix": 0.5},
            "voices": [{"wave": "sine", "notes": "A4:0.2", "envelope": {"release": 0}}]})", 0.9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(static_cast<double>(unlevelled(c.recipe).size()) / kSynthRate, c.seconds, 0.001) << c.recipe;
    }
}

}  // namespace
}  // namespace soundgen
