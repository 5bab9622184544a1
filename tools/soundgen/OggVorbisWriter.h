// Encodes samples as an Ogg Vorbis file with libvorbisenc and libogg. The stream's last
// granule position is the exact sample count, so a decoder gives back exactly as many samples as
// were encoded: a loop keeps its length to the sample. The stream's serial number is fixed by the
// caller, so the same sound always makes the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct VorbisSettings {
    int sampleRate = 44100;
    // The channels, each of them the samples given (the game's sounds are mono; the audio tests
    // also play files of more).
    int channels = 1;
    // libvorbis's variable-bit-rate quality, -0.1 to 1.
    float quality = 0.4f;
    uint32_t serial = 1;
    // A TITLE comment; empty for none.
    std::string title;
    // Further comments, each "NAME=value" (a player's loop points, say).
    std::vector<std::string> comments;
};

class OggVorbisWriter {
public:
    // The whole file in `out`; false with the reason when the encoder refuses.
    static bool encode(const std::vector<float>& samples, const VorbisSettings& settings, std::vector<uint8_t>* out,
        std::string* error);
};

}  // namespace soundgen
