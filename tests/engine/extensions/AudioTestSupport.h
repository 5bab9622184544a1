// Sound files for the audio tests, made in memory: a square wave as a mono 16-bit PCM WAV file.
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

}  // namespace gx::test
