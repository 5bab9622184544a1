// Decoding of Ogg Vorbis files for the tests of our sounds: the synthesiser's encoder round trip
// and the checks of the game's built sounds (length, level, seam) read the samples back with
// libvorbisfile, independently of the synthesiser and of the audio engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gx::test {

struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    // The first channel's samples.
    std::vector<float> samples;
};

// False when the bytes are not a readable Ogg Vorbis stream.
bool decodeOggVorbis(const std::vector<uint8_t>& bytes, DecodedSound* out);
bool decodeOggVorbisFile(const std::string& path, DecodedSound* out);

}  // namespace gx::test
