// Sound files for the audio tests, made in memory: a square wave as a mono 16-bit PCM WAV file, and
// the same kind of sound in the AIFF and VOC formats, which SDL2_mixer reads too.
#pragma once

#include <cstdint>
#include <string>

namespace gx::test {

constexpr int kWavRate = 22050;

inline void putLittleEndian(std::string* out, uint32_t value, int bytes)
{
    for (int byte = 0; byte < bytes; ++byte) {
        out->push_back(static_cast<char>(value >> (8 * byte)));
    }
}

// A mono 16-bit PCM WAV file of a square wave lasting `seconds`.
inline std::string squareWaveWav(float seconds)
{
    const auto samples = static_cast<uint32_t>(seconds * kWavRate);
    std::string wav = "RIFF";
    putLittleEndian(&wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    putLittleEndian(&wav, 16, 4);
    putLittleEndian(&wav, 1, 2);
    putLittleEndian(&wav, 1, 2);
    putLittleEndian(&wav, kWavRate, 4);
    putLittleEndian(&wav, kWavRate * 2, 4);
    putLittleEndian(&wav, 2, 2);
    putLittleEndian(&wav, 16, 2);
    wav += "data";
    putLittleEndian(&wav, samples * 2, 4);
    for (uint32_t sample = 0; sample < samples; ++sample) {
        putLittleEndian(&wav, (sample / 50) % 2 == 0 ? 8000u : static_cast<uint16_t>(-8000), 2);
    }
    return wav;
}

inline void putBigEndian(std::string* out, uint32_t value, int bytes)
{
    for (int byte = bytes - 1; byte >= 0; --byte) {
        out->push_back(static_cast<char>(value >> (8 * byte)));
    }
}

// A mono 16-bit AIFF file of 200 frames of a square wave at kWavRate.
inline std::string squareWaveAiff()
{
    constexpr uint32_t kFrames = 200;
    std::string common;
    putBigEndian(&common, 1, 2);
    putBigEndian(&common, kFrames, 4);
    putBigEndian(&common, 16, 2);
    // The rate as an 80-bit extended float: 22050 is 0.67291... x 2^15.
    putBigEndian(&common, 16383 + 14, 2);
    putBigEndian(&common, static_cast<uint32_t>(kWavRate) << 17, 4);
    putBigEndian(&common, 0, 4);
    // The sound chunk: offset and block size 0, then the samples.
    std::string sound;
    putBigEndian(&sound, 0, 4);
    putBigEndian(&sound, 0, 4);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        putBigEndian(&sound, (frame / 50) % 2 == 0 ? 8000u : static_cast<uint16_t>(-8000), 2);
    }
    std::string body = "AIFFCOMM";
    putBigEndian(&body, static_cast<uint32_t>(common.size()), 4);
    body += common + "SSND";
    putBigEndian(&body, static_cast<uint32_t>(sound.size()), 4);
    body += sound;
    std::string aiff = "FORM";
    putBigEndian(&aiff, static_cast<uint32_t>(body.size()), 4);
    return aiff + body;
}

// A VOC file of one block of 300 unsigned 8-bit samples of a square wave at 8000 Hz.
inline std::string squareWaveVoc()
{
    constexpr uint32_t kSamples = 300;
    std::string voc = "Creative Voice File\x1A";
    putLittleEndian(&voc, 26, 2);
    putLittleEndian(&voc, 0x010A, 2);
    putLittleEndian(&voc, 0x1129, 2);
    // A sound block: its length, the time constant of 8000 Hz, 8-bit samples.
    voc.push_back(1);
    putLittleEndian(&voc, kSamples + 2, 3);
    voc.push_back(static_cast<char>(256 - 1000000 / 8000));
    voc.push_back(0);
    for (uint32_t sample = 0; sample < kSamples; ++sample) {
        voc.push_back(static_cast<char>((sample / 20) % 2 == 0 ? 0xC0 : 0x40));
    }
    voc.push_back(0);
    return voc;
}

}  // namespace gx::test
