// Sound files for the audio tests, made in memory: a square wave as a mono 16-bit PCM WAV file, the
// chunks WAV files are made of, WAV files of every kind of samples, and the same kind of sound in
// the AIFF and VOC formats, which SDL2_mixer reads too. Also a count of the audio device's mixes,
// to let music play a while.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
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

// WAV format tags.
constexpr uint16_t kWavPcm = 0x0001;
constexpr uint16_t kWavMsAdpcm = 0x0002;
constexpr uint16_t kWavFloat = 0x0003;
constexpr uint16_t kWavALaw = 0x0006;
constexpr uint16_t kWavMuLaw = 0x0007;
constexpr uint16_t kWavImaAdpcm = 0x0011;
constexpr uint16_t kWavExtensible = 0xFFFE;

// A format chunk's data: the tag, channels, rate, bytes a second, block align and bits a sample,
// then the extension as given (its length included).
inline std::string wavFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign,
    const std::string& extension = "")
{
    std::string format;
    putLittleEndian(&format, tag, 2);
    putLittleEndian(&format, channels, 2);
    putLittleEndian(&format, rate, 4);
    putLittleEndian(&format, rate * blockAlign, 4);
    putLittleEndian(&format, blockAlign, 2);
    putLittleEndian(&format, bits, 2);
    return format + extension;
}

// The extension of an extensible format chunk naming samples of the format tag: its length, the
// valid bits, the channel mask (front left and right) and the subformat's GUID.
inline std::string extensibleExtension(uint16_t subformat, uint16_t validBits)
{
    std::string extension;
    putLittleEndian(&extension, 22, 2);
    putLittleEndian(&extension, validBits, 2);
    putLittleEndian(&extension, 3, 4);
    putLittleEndian(&extension, subformat, 2);
    return extension + bytes("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71");
}

// A WAV file of a format chunk of the data given, then a data chunk.
inline std::string wavOf(const std::string& format, const std::string& data)
{
    return wavOfChunks(riffChunk("fmt ", format) + riffChunk("data", data));
}

// Sample bytes of a wave; not silence, so that a decoder reads them as they are.
inline std::string waveBytes(size_t size)
{
    std::string wave(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        wave[i] = static_cast<char>((i / 7) % 2 == 0 ? 0x30 + i % 64 : 0xC0 - i % 64);
    }
    return wave;
}

// ADPCM blocks of 256 bytes of one channel.
constexpr uint16_t kAdpcmBlock = 256;

// The IMA ADPCM format's extension: 505 samples a block, the header's one and two a byte after it.
inline std::string imaAdpcmExtension()
{
    std::string extension;
    putLittleEndian(&extension, 2, 2);
    putLittleEndian(&extension, (kAdpcmBlock - 4) * 2 + 1, 2);
    return extension;
}

// One mono IMA ADPCM block: the first sample 0 and step index 0, then the nibbles.
inline std::string imaAdpcmBlock()
{
    return bytes("\0\0\0\0") + waveBytes(kAdpcmBlock - 4);
}

// The Microsoft ADPCM format's extension: 500 samples a block, the header's two and two a byte
// after it, and the seven coefficient pairs every such file holds.
inline std::string msAdpcmExtension()
{
    const int16_t coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    std::string extension;
    putLittleEndian(&extension, 32, 2);
    putLittleEndian(&extension, (kAdpcmBlock - 7) * 2 + 2, 2);
    putLittleEndian(&extension, 7, 2);
    for (const auto& pair : coefficients) {
        putLittleEndian(&extension, static_cast<uint16_t>(pair[0]), 2);
        putLittleEndian(&extension, static_cast<uint16_t>(pair[1]), 2);
    }
    return extension;
}

// One mono Microsoft ADPCM block: predictor 0, delta 16, both first samples 0, then the nibbles.
inline std::string msAdpcmBlock()
{
    return bytes("\0\x10\0\0\0\0\0") + waveBytes(kAdpcmBlock - 7);
}

// A sampler chunk's data holding the loops it counts, each over the first 100 samples.
inline std::string samplerWithLoops(uint32_t loops)
{
    std::string sampler = samplerData(loops, 0);
    for (uint32_t loop = 1; loop < loops; ++loop) {
        sampler += sampler.substr(36, 24);
    }
    return loops == 0 ? sampler.substr(0, 36) : sampler;
}

// The WAV file of a format chunk of the data given, a sampler chunk holding the loops it counts, then
// a data chunk.
inline std::string wavWithLoops(const std::string& format, uint32_t loops, const std::string& data)
{
    return wavOfChunks(
        riffChunk("fmt ", format) + riffChunk("smpl", samplerWithLoops(loops)) + riffChunk("data", data));
}

// Counts the open audio device's mixes: SDL2_mixer calls its post-mix hook on the audio thread
// after each, music included. Made while the device is open, gone before it closes.
class MixCounter {
public:
    MixCounter() { Mix_SetPostMix(count, this); }
    ~MixCounter() { Mix_SetPostMix(nullptr, nullptr); }
    MixCounter(const MixCounter&) = delete;
    MixCounter& operator=(const MixCounter&) = delete;

    // Waits until the device has made `mixes` more mixes; false when it made none for five seconds.
    // A mix holds the device's lock, as every call of SDL2_mixer's that changes what plays takes it,
    // so each of these mixes began after the last such call (playing music, say).
    bool waitFor(int mixes)
    {
        const int until = m_mixes.load() + mixes;
        int seen = m_mixes.load();
        for (Uint32 idle = SDL_GetTicks(); m_mixes.load() < until;) {
            if (m_mixes.load() != seen) {
                seen = m_mixes.load();
                idle = SDL_GetTicks();
            } else if (SDL_GetTicks() - idle > kMaxIdleMs) {
                return false;
            }
            SDL_Delay(1);
        }
        return true;
    }

private:
    static constexpr Uint32 kMaxIdleMs = 5000;

    static void count(void* self, Uint8* /*stream*/, int /*length*/) { ++static_cast<MixCounter*>(self)->m_mixes; }

    std::atomic<int> m_mixes{0};
};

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
