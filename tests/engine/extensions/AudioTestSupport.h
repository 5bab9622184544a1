// Sound files for the audio tests, made in memory: a square wave as a mono 16-bit PCM WAV file, the
// chunks WAV files are made of, and the same kind of sound in the AIFF and VOC formats, which
// SDL2_mixer reads too.
#pragma once

#include <cstddef>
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

// The bytes of a string literal, its zero bytes included but not the one ending it.
template <size_t N>
std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// A RIFF chunk: its id, its length, the data, and a pad byte after data of odd length.
inline std::string riffChunk(const std::string& id, const std::string& data)
{
    std::string chunk = id;
    putLittleEndian(&chunk, static_cast<uint32_t>(data.size()), 4);
    chunk += data;
    if (data.size() % 2 != 0) {
        chunk.push_back('\0');
    }
    return chunk;
}

// A WAV file of the chunks given, as they are.
inline std::string wavOfChunks(const std::string& chunks)
{
    return riffChunk("RIFF", "WAVE" + chunks);
}

// The format chunk's data and the sound data of a squareWaveWav file, which lays its chunks out at
// fixed offsets.
inline std::string squareWaveFormat(const std::string& wav)
{
    return wav.substr(20, 16);
}

inline std::string squareWaveData(const std::string& wav)
{
    return wav.substr(44);
}

// The WAV file with one more chunk after its data (padded to an even length, the RIFF size
// grown to match).
inline std::string wavWithChunk(std::string wav, const std::string& id, const std::string& data)
{
    wav += riffChunk(id, data);
    std::string riffSize;
    putLittleEndian(&riffSize, static_cast<uint32_t>(wav.size() - 8), 4);
    return wav.replace(4, 4, riffSize);
}

// A sampler chunk's data: its header, counting `statedLoops` loops and `ownData` bytes of the
// sampler's own after them, then one loop over the first 100 samples (the own data left out).
inline std::string samplerData(uint32_t statedLoops, uint32_t ownData)
{
    std::string sampler;
    for (int field = 0; field < 7; ++field) {
        putLittleEndian(&sampler, 0, 4);
    }
    putLittleEndian(&sampler, statedLoops, 4);
    putLittleEndian(&sampler, ownData, 4);
    const uint32_t loop[] = {0, 0, 0, 100, 0, 1};
    for (const uint32_t field : loop) {
        putLittleEndian(&sampler, field, 4);
    }
    return sampler;
}

// The WAV file with three more chunks that SDL2_mixer's music reader walks otherwise than RIFF lays
// them out: it leaves out the pad byte after the one byte of the first "junk", so it reads the next
// header from that pad byte, where the id "ab\0\x10" and the length 2 make a length of 0x210. That
// lands 517 bytes into the data of the second "junk", on a list of 28 bytes whose title's name
// starts 23 bytes in, too near the end for its length. The file's data must be of even length.
inline std::string wavHidingAList(const std::string& wav)
{
    std::string list = "LIST";
    putLittleEndian(&list, 28, 4);
    list += "INFO" + std::string(19, '\0') + "INAM" + std::string(1, '\0');
    std::string junk = std::string(517, '\0') + list;
    junk.resize(600, '\0');
    std::string hiding = wavWithChunk(wav, "junk", "a");
    hiding = wavWithChunk(hiding, bytes("ab\0\x10"), "zz");
    return wavWithChunk(hiding, "junk", junk);
}

// A list of texts whose names overlap, as SDL2_mixer's music reader looks for them at every byte:
// a comment holding the album's name "IALB" running into "BCPR", then the title's name "INAM" so
// near the list's end that the length after it lies past it.
inline std::string listOfOverlappingNames()
{
    return bytes("INFOICMT\x10\0\0\0IALBCPR\x01\0\0\0INAM\0");
}

// The squareWaveWav file's chunks among lists, with a format chunk, a sampler chunk (one loop, three
// bytes of its own) and data of odd length, the data one byte longer.
inline std::string wavAmongOddChunks(const std::string& wav)
{
    return wavOfChunks(riffChunk("LIST", bytes("INFOINAM\x05\0\0\0tone\0")) +
                       riffChunk("fmt ", squareWaveFormat(wav) + bytes("\0")) + riffChunk("junk", "a") +
                       riffChunk("smpl", samplerData(1, 3) + "abc") + riffChunk("data", squareWaveData(wav) + "d") +
                       riffChunk("LIST", bytes("INFOICMT\x05\0\0\0BCPR\0\0")));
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
