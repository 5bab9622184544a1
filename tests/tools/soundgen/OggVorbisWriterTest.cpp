/*
 * Encodes a generated signal to Ogg Vorbis in memory and judges the bytes by decoding them again,
 * by searching them or by comparing two encodings. The signal is the same on each call, so
 * differences between outputs come from the settings alone. The last test gives the encoder input
 * it must refuse and checks the message.
 */
#include "tools/soundgen/OggVorbisWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/OggVorbisDecoding.h"

namespace soundgen {
namespace {

// The default VorbisSettings must carry this rate too: the first test encodes with the defaults
// and compares the decoded rate with it.
constexpr int kWriterRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Two tones under a slow swell, an odd number of samples long, so the end falls inside a block.
std::vector<float> testSignal()
{
    std::vector<float> samples(54441);
    for (size_t index = 0; index < samples.size(); ++index) {
        const double time = static_cast<double>(index) / kWriterRate;
        // The swell runs from 0.1 to 0.5 and the tones sum to at most 1.5, so the signal stays
        // within 0.75 and cannot clip.
        const double swell = 0.3 + 0.2 * std::sin(3.0 * time);
        const double tones = std::sin(2.0 * kPi * 330.0 * time) + 0.5 * std::sin(2.0 * kPi * 1250.0 * time);
        samples[index] = static_cast<float>(swell * tones);
    }
    return samples;
}

TEST(OggVorbisWriterTest, DecodesToTheSameLengthAndCloseSamples)
{
    const std::vector<float> samples = testSignal();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(OggVorbisWriter::encode(samples, VorbisSettings{}, &bytes, &error)) << error;
    gx::test::DecodedSound decoded;
    ASSERT_TRUE(gx::test::decodeOggVorbis(bytes, &decoded));
    EXPECT_EQ(decoded.sampleRate, kWriterRate);
    EXPECT_EQ(decoded.channels, 1);
    // Fatal on a mismatch, because the loop below reads both arrays with one index.
    ASSERT_EQ(decoded.samples.size(), samples.size());
    // Lossy, but in place: a shift of even one sample would cost far more than 20 dB here.
    double signal = 0.0;
    double noise = 0.0;
    for (size_t index = 0; index < samples.size(); ++index) {
        signal += samples[index] * samples[index];
        noise += (decoded.samples[index] - samples[index]) * (decoded.samples[index] - samples[index]);
    }
    // This is a ratio of energies, so above 20 dB means that the error holds less than a hundredth
    // of the signal's energy.
    EXPECT_GT(10.0 * std::log10(signal / noise), 20.0);
}

// Each channel carries the samples, and the comments are in the stream as given.
TEST(OggVorbisWriterTest, WritesTheChannelsAndCommentsAsked)
{
    const std::vector<float> samples = testSignal();
    VorbisSettings settings;
    settings.channels = 6;
    settings.comments = {"LOOPSTART=100", "LOOPLENGTH=2000"};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(OggVorbisWriter::encode(samples, settings, &bytes, &error)) << error;
    gx::test::DecodedSound decoded;
    ASSERT_TRUE(gx::test::decodeOggVorbis(bytes, &decoded));
    EXPECT_EQ(decoded.channels, 6);
    // The decoded count is that of the mono input, not six times it.
    EXPECT_EQ(decoded.samples.size(), samples.size());
    // Vorbis comments are stored as plain text, so a byte search finds them. Building the string
    // from iterators keeps the zero bytes, where a C string would stop at the first.
    const std::string file(bytes.begin(), bytes.end());
    EXPECT_NE(file.find("LOOPSTART=100"), std::string::npos);
    EXPECT_NE(file.find("LOOPLENGTH=2000"), std::string::npos);
}

TEST(OggVorbisWriterTest, TheSameSoundMakesTheSameFile)
{
    const std::vector<float> samples = testSignal();
    VorbisSettings settings;
    settings.serial = 77;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    std::vector<uint8_t> otherSerial;
    std::string error;
    ASSERT_TRUE(OggVorbisWriter::encode(samples, settings, &first, &error));
    ASSERT_TRUE(OggVorbisWriter::encode(samples, settings, &second, &error));
    // The serial number is written in the header of each Ogg page, so changing it alone must
    // change the bytes.
    settings.serial = 78;
    ASSERT_TRUE(OggVorbisWriter::encode(samples, settings, &otherSerial, &error));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, otherSerial);
}

TEST(OggVorbisWriterTest, RefusesWhatItCannotEncode)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // The whole message is compared here, while the refused rate below is checked by its
    // beginning.
    EXPECT_FALSE(OggVorbisWriter::encode({}, VorbisSettings{}, &bytes, &error));
    EXPECT_EQ(error, "there are no samples to encode");
    VorbisSettings settings;
    settings.sampleRate = 0;
    EXPECT_FALSE(OggVorbisWriter::encode(testSignal(), settings, &bytes, &error));
    // rfind from position 0 can match only at the start, so any detail after the prefix is free to
    // vary.
    EXPECT_EQ(error.rfind("libvorbis refuses the rate 0", 0), 0u) << error;
}

}  // namespace
}  // namespace soundgen
