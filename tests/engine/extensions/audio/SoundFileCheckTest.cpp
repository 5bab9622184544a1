#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/extensions/AudioTestSupport.h"
#include "tests/engine/extensions/OggTestSupport.h"

namespace gx::test {
namespace {

using gxaudio::CheckedSoundFile;
using gxaudio::checkEffectFile;
using gxaudio::checkMusicFile;
using gxaudio::longestEffectBytes;
using gxaudio::SoundFormat;

constexpr size_t kSignatureBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

SDL_RWops* memoryFile(const std::string& file)
{
    return SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
}

// The bytes of the source the check handed on, which it closes; empty when it handed none.
std::string readAndClose(const CheckedSoundFile& checked)
{
    if (checked.source == nullptr) {
        return "";
    }
    std::string bytes(static_cast<size_t>(SDL_RWsize(checked.source)), '\0');
    const size_t read = SDL_RWread(checked.source, bytes.data(), 1, bytes.size());
    SDL_RWclose(checked.source);
    return bytes.substr(0, read);
}

// The bytes of the source the check hands SDL2_mixer for the file as music, and its kind; empty
// when it hands none.
std::string handedOn(const std::string& file, Mix_MusicType* type)
{
    const CheckedSoundFile checked = checkMusicFile(memoryFile(file));
    *type = checked.type;
    return readAndClose(checked);
}

// The length the header of the chunk at `at` of a WAV file states.
uint32_t chunkLength(const std::string& wav, size_t at)
{
    uint32_t length = 0;
    for (size_t byte = kChunkHeaderBytes - 1; byte >= 4; --byte) {
        length = length << 8 | static_cast<uint8_t>(wav[at + byte]);
    }
    return length;
}

// The chunks of a WAV file, "id length;" each, walked from the first: as RIFF lays them out, with
// the pad byte after a chunk of odd length, or as SDL2_mixer's music reader does, without it and
// up to a chunk of length 0.
std::string chunksWalked(const std::string& wav, bool padded)
{
    std::string chunks;
    for (size_t at = kSignatureBytes; at + kChunkHeaderBytes <= wav.size();) {
        const uint32_t length = chunkLength(wav, at);
        if (!padded && length == 0) {
            break;
        }
        chunks += wav.substr(at, 4) + " " + std::to_string(length) + "; ";
        at += kChunkHeaderBytes + length + (padded ? length % 2 : 0);
    }
    return chunks;
}

// SDL2_mixer never reads a WAV file as it came: it is handed a copy holding the first format chunk
// (one of odd length taking its pad byte in), the first sampler chunk cut to the loops it counts (16
// at most) and the first data chunk after the format cut to whole frames, in that order and nothing
// else. So the walk with pad bytes and SDL2_mixer's walk without them meet the same chunks, and no
// list.
TEST(SoundFileCheckTest, WavFilesAreHandedOnAsACopyOfOnlyTheChunksASoundPlaysFrom)
{
    const std::string tone = squareWaveWav(0.1f);
    const std::string format = squareWaveFormat(tone);
    const std::string data = squareWaveData(tone);
    struct Case {
        const char* name;
        std::string file;
        std::string copy;
        const char* chunks;
    };
    const Case cases[] = {
        {"a plain file", tone, tone, "fmt  16; data 4410; "},
        {"a list hidden from RIFF's walk by an odd chunk", wavHidingAList(tone), tone, "fmt  16; data 4410; "},
        {"a list whose names overlap", wavWithChunk(tone, "LIST", listOfOverlappingNames()), tone,
            "fmt  16; data 4410; "},
        {"chunks of odd length among lists, the data ending in half a frame", wavAmongOddChunks(tone),
            wavOfChunks(riffChunk("fmt ", format + bytes("\0\0")) + riffChunk("smpl", samplerData(1, 0)) +
                        riffChunk("data", data)),
            "fmt  18; smpl 60; data 4410; "},
        {"data of an odd number of whole frames", wavOf(wavFormat(kWavPcm, 1, 8000, 8, 1), "abc"),
            wavOf(wavFormat(kWavPcm, 1, 8000, 8, 1), "abc"), "fmt  16; data 3; "},
        {"stereo 24-bit data ending in part of a frame",
            wavOf(wavFormat(kWavPcm, 2, 8000, 24, 6), waveBytes(6 * 100 + 5)),
            wavOf(wavFormat(kWavPcm, 2, 8000, 24, 6), waveBytes(6 * 100)), "fmt  16; data 600; "},
        {"a sampler of 17 loops", wavWithLoops(format, 17, data), wavWithLoops(format, 16, data),
            "fmt  16; smpl 420; data 4410; "},
        {"data before the format, and a second format and data",
            wavOfChunks(riffChunk("data", "early") + riffChunk("fmt ", format) +
                        riffChunk("fmt ", std::string(format).replace(4, 4, bytes("\x40\x1f\0\0"))) +
                        riffChunk("data", data) + riffChunk("data", "late")),
            tone, "fmt  16; data 4410; "},
    };
    for (const Case& c : cases) {
        Mix_MusicType type = MUS_NONE;
        const std::string copy = handedOn(c.file, &type);
        EXPECT_EQ(type, MUS_WAV) << c.name;
        EXPECT_TRUE(copy == c.copy) << c.name << ": " << chunksWalked(copy, true);
        EXPECT_EQ(chunksWalked(copy, true), c.chunks) << c.name;
        EXPECT_EQ(chunksWalked(copy, false), c.chunks) << c.name;
    }
}

// SDL2_mixer converts an effect to the device's format in a buffer of the decoded length times SDL's
// growth factor for the conversion, a 32-bit int: samples 192 times as long converted (8-bit mono
// of 4000 Hz to 16-bit stereo of 44100 or 48000 Hz) may be 11,184,810 bytes at most, where 22,369,622
// bytes made a buffer of 128.
TEST(SoundFileCheckTest, EffectsAreAsLongAsTheirConversionToTheDeviceCanBeSized)
{
    const SoundFormat stereo44100{AUDIO_S16SYS, 2, 44100};
    const SoundFormat stereo48000{AUDIO_S16SYS, 2, 48000};
    struct Case {
        SoundFormat decoded;
        SoundFormat device;
        Sint64 longest;
    };
    const Case cases[] = {
        // 4 times the bits, twice the channels, 12 times the rate, and room to resample into.
        {{AUDIO_U8, 1, 4000}, stereo44100, 11184810},
        {{AUDIO_U8, 1, 4000}, stereo48000, 11184810},
        {{AUDIO_U8, 2, 11025}, stereo44100, 67108863},
        // A-law, mu-law and ADPCM decode to 16 bits.
        {{AUDIO_S16SYS, 1, 8000}, stereo48000, 44739242},
        {{AUDIO_S16LSB, 1, 22050}, stereo44100, 134217727},
        {{AUDIO_F32LSB, 2, 48000}, stereo44100, 1073741823},
        {{AUDIO_S32LSB, 8, 384000}, stereo44100, 1073741823},
        // Nothing to convert.
        {{AUDIO_S16LSB, 2, 44100}, stereo44100, 2147483647},
        // No such conversion.
        {{AUDIO_S16LSB, 0, 44100}, stereo44100, 0},
        {{AUDIO_S16LSB, 300, 44100}, stereo44100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(longestEffectBytes(c.decoded, c.device), c.longest)
            << c.decoded.format << " " << c.decoded.channels << " " << c.decoded.rate << " to " << c.device.rate;
    }
}

// SDL2_mixer holds an effect whole, decoded and converted to the device's format: an effect lasts 10
// seconds at most at its own rate (ADPCM counted at its most, 2 frames a byte of mono). Music of the
// same files is streamed, and plays.
TEST(SoundFileCheckTest, EffectsLongerThanTenSecondsAreRefusedAndMusicOfTheSameFilePlays)
{
    const SoundFormat stereo44100{AUDIO_S16SYS, 2, 44100};
    const std::string adpcmBlock = imaAdpcmBlock();
    std::string adpcm156;
    for (int block = 0; block < 156; ++block) {
        adpcm156 += adpcmBlock;
    }
    struct Case {
        const char* name;
        std::string format;
        std::string data;
        SoundFormat device;
        // Null when the effect is handed on.
        const char* refusal;
        bool music;
    };
    const Case cases[] = {
        {"8-bit mono of 4000 Hz, 10 s", wavFormat(kWavPcm, 1, 4000, 8, 1), std::string(40000, '\x80'), stereo44100,
            nullptr, true},
        {"8-bit mono of 4000 Hz, a frame longer", wavFormat(kWavPcm, 1, 4000, 8, 1), std::string(40001, '\x80'),
            stereo44100, "too long to play as an effect: 40001 frames at 4000 Hz, at most 40000", true},
        // Once SDL2_mixer sized its conversion 2^32 + 128 bytes and copied 22 MB into 128 of them.
        {"8-bit mono of 4000 Hz, 93 minutes", wavFormat(kWavPcm, 1, 4000, 8, 1), std::string(22369622, '\x80'),
            stereo44100, "too long to play as an effect: 22369622 frames at 4000 Hz, at most 40000", true},
        {"a frame longer, with nothing to convert", wavFormat(kWavPcm, 1, 4000, 8, 1), std::string(40001, '\x80'),
            {AUDIO_U8, 1, 4000}, "too long to play as an effect: 40001 frames at 4000 Hz, at most 40000", true},
        {"16-bit stereo of 44100 Hz, 10 s", wavFormat(kWavPcm, 2, 44100, 16, 4), waveBytes(4 * 441000),
            stereo44100, nullptr, true},
        {"16-bit stereo of 44100 Hz, a frame longer", wavFormat(kWavPcm, 2, 44100, 16, 4), waveBytes(4 * 441001),
            stereo44100, "too long to play as an effect: 441001 frames at 44100 Hz, at most 441000", true},
        {"IMA ADPCM of 8000 Hz, 156 blocks", wavFormat(kWavImaAdpcm, 1, 8000, 4, kAdpcmBlock, imaAdpcmExtension()),
            adpcm156, stereo44100, nullptr, false},
        {"IMA ADPCM of 8000 Hz, 157 blocks", wavFormat(kWavImaAdpcm, 1, 8000, 4, kAdpcmBlock, imaAdpcmExtension()),
            adpcm156 + adpcmBlock, stereo44100, "too long to play as an effect: 80384 frames at 8000 Hz, at most 80000",
            false},
    };
    for (const Case& c : cases) {
        const std::string wav = wavOf(c.format, c.data);
        const CheckedSoundFile effect = checkEffectFile(memoryFile(wav), c.device);
        const std::string error = SDL_GetError();
        EXPECT_EQ(effect.source != nullptr, c.refusal == nullptr) << c.name << ": " << error;
        readAndClose(effect);
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        }
        const CheckedSoundFile music = checkMusicFile(memoryFile(wav));
        EXPECT_EQ(music.source != nullptr, c.music) << c.name << ": " << SDL_GetError();
        readAndClose(music);
    }
}

// The length its data chunk states in the copy the check handed on; -1 when it handed none.
long dataHandedOn(const CheckedSoundFile& checked)
{
    const std::string copy = readAndClose(checked);
    for (size_t at = kSignatureBytes; at + kChunkHeaderBytes <= copy.size();) {
        const uint32_t length = chunkLength(copy, at);
        if (copy.compare(at, 4, "data") == 0) {
            return static_cast<long>(length);
        }
        at += kChunkHeaderBytes + length + length % 2;
    }
    return -1;
}

// SDL2_mixer cuts an effect's decoded samples to `length & ~(frame bytes - 1)`: 9 frames of 6 bytes
// (3 channels of 16 bits), 54 bytes, became 50, and the device mixed part of a frame. So an
// effect's data is cut to groups of frames that cut keeps whole: 4 frames of 3 or 6 channels, 8 of
// 5 or 7, 1 of 1, 2, 4 or 8 (blocks of ADPCM alike), and one holding none of them is refused with
// its reason. Music is cut to whole frames only.
TEST(SoundFileCheckTest, EffectsAreCutToGroupsOfFramesSdlMixerKeepsWhole)
{
    const SoundFormat device{AUDIO_S16SYS, 2, 44100};
    const auto pcm16 = [](uint16_t channels, size_t frames) {
        return wavOf(wavFormat(kWavPcm, channels, 44100, 16, static_cast<uint16_t>(2 * channels)),
            waveBytes(2 * channels * frames));
    };
    std::string adpcmBlocks;
    for (int block = 0; block < 5; ++block) {
        adpcmBlocks += imaAdpcmBlock();
    }
    const std::string adpcm3 = wavFormat(kWavImaAdpcm, 3, 8000, 4, kAdpcmBlock, imaAdpcmExtension());
    struct Case {
        const char* name;
        std::string file;
        // The data bytes each copy holds; -1 when the file is refused.
        long effect;
        long music;
        const char* refusal;
    };
    const char* const shortOf3 = "shorter than 4 blocks of samples, the fewest an effect of 3 channels holds";
    const Case cases[] = {
        {"mono, 5 frames", pcm16(1, 5), 10, 10, nullptr},
        {"stereo, 5 frames", pcm16(2, 5), 20, 20, nullptr},
        {"3 channels, 1 frame", pcm16(3, 1), -1, 6, shortOf3},
        {"3 channels, 3 frames", pcm16(3, 3), -1, 18, shortOf3},
        {"3 channels, 4 frames", pcm16(3, 4), 24, 24, nullptr},
        {"3 channels, 9 frames", pcm16(3, 9), 48, 54, nullptr},
        {"4 channels, 3 frames", pcm16(4, 3), 24, 24, nullptr},
        {"5 channels, 15 frames", pcm16(5, 15), 80, 150, nullptr},
        {"6 channels, 2 frames", pcm16(6, 2), -1, 24,
            "shorter than 4 blocks of samples, the fewest an effect of 6 channels holds"},
        {"6 channels, 4410 frames", pcm16(6, 4410), 12 * 4408, 12 * 4410, nullptr},
        {"7 channels, 3 frames", pcm16(7, 3), -1, 42,
            "shorter than 8 blocks of samples, the fewest an effect of 7 channels holds"},
        {"7 channels, 17 frames", pcm16(7, 17), 14 * 16, 14 * 17, nullptr},
        {"8 channels, 3 frames", pcm16(8, 3), 48, 48, nullptr},
        {"24-bit, 3 channels, 5 frames", wavOf(wavFormat(kWavPcm, 3, 44100, 24, 9), waveBytes(9 * 5)), 36, 45,
            nullptr},
        {"A-law, 6 channels, 7 frames", wavOf(wavFormat(kWavALaw, 6, 44100, 8, 6), waveBytes(6 * 7)), 24, 42,
            nullptr},
        // Music of ADPCM is not played at all.
        {"IMA ADPCM, 3 channels, 5 blocks", wavOf(adpcm3, adpcmBlocks), 4 * kAdpcmBlock, -1, nullptr},
        {"IMA ADPCM, 3 channels, 3 blocks", wavOf(adpcm3, adpcmBlocks.substr(0, 3 * kAdpcmBlock)), -1, -1,
            shortOf3},
        {"Ogg Vorbis, 6 channels, 4410 frames", squareWaveOgg(44100, 4410, 1, 6), 12 * 4408, -1, nullptr},
        {"Ogg Vorbis, 3 channels, 3 frames", squareWaveOgg(44100, 3, 1, 3), -1, -1,
            "the Ogg Vorbis stream holds fewer than 4 frames, the fewest an effect of 3 channels holds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataHandedOn(checkEffectFile(memoryFile(c.file), device)), c.effect) << c.name;
        const std::string error = SDL_GetError();
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        }
        const CheckedSoundFile music = checkMusicFile(memoryFile(c.file));
        if (music.type == MUS_OGG) {
            readAndClose(music);
        } else {
            EXPECT_EQ(dataHandedOn(music), c.music) << c.name;
        }
    }
}

// The 16-bit samples as a WAV file's data holds them.
std::string sampleBytes(const std::vector<int16_t>& samples)
{
    std::string bytes;
    for (const int16_t sample : samples) {
        putLittleEndian(&bytes, static_cast<uint16_t>(sample), 2);
    }
    return bytes;
}

// SDL2_mixer never decodes an Ogg Vorbis effect: the check hands it a WAV file of the 16-bit
// samples it decoded, link after link, exactly as many as were written.
TEST(SoundFileCheckTest, OggEffectsAreHandedOnAsAWavFileOfTheirDecodedSamples)
{
    const SoundFormat device{AUDIO_S16SYS, 2, 44100};
    struct Case {
        const char* name;
        std::vector<std::string> links;
        uint32_t rate;
        size_t samples;
    };
    const Case cases[] = {
        {"one link", {squareWaveOgg(22050, 4410)}, 22050, 4410},
        {"a link at the lowest rate", {squareWaveOgg(4000, 1234)}, 4000, 1234},
        // libvorbisfile passes over a first link whose samples are all on one page.
        {"two links of the same rate", {squareWaveOgg(22050, 44100, 1), squareWaveOgg(22050, 1000, 2)}, 22050,
            45100},
    };
    for (const Case& c : cases) {
        std::string ogg;
        std::string samples;
        for (const std::string& link : c.links) {
            ogg += link;
            samples += sampleBytes(oggSamples16(link));
        }
        const CheckedSoundFile effect = checkEffectFile(memoryFile(ogg), device);
        EXPECT_EQ(effect.type, MUS_WAV) << c.name;
        const std::string copy = readAndClose(effect);
        ASSERT_EQ(copy.size(), 44 + 2 * c.samples) << c.name << ": " << SDL_GetError();
        EXPECT_TRUE(copy == wavOf(wavFormat(kWavPcm, 1, c.rate, 16, 2), samples)) << c.name;
    }
}

// The Ogg file's two header pages and its pages of samples after the first, which is missing: a
// link with a gap. Empty when the file has fewer than two pages of samples.
std::string withoutItsFirstPageOfSamples(const std::string& ogg)
{
    const std::vector<std::string> pages = oggPages(ogg);
    if (pages.size() < 4) {
        return "";
    }
    std::string damaged = pages[0] + pages[1];
    for (size_t page = 3; page < pages.size(); ++page) {
        damaged += pages[page];
    }
    return damaged;
}

// SDL2_mixer decoded an Ogg Vorbis effect whole, holding all of it and counting its length in a
// 32-bit int, however long it was: 600 s of silence, 31 KB of file, took 200 MB. Now the check
// decodes it and stops at the first read past 10 seconds at its rate (mono of 4000 Hz: 40,000
// frames). Music of the same files is streamed, and handed on as it is.
TEST(SoundFileCheckTest, OggEffectsLongerThanTenSecondsAreRefusedOnceTheyPassTheBound)
{
    const SoundFormat stereo44100{AUDIO_S16SYS, 2, 44100};
    const std::string tooLong = squareWaveOgg(4000, 40001, 1);
    const std::string damaged = withoutItsFirstPageOfSamples(squareWaveOgg(4000, 20000, 2));
    ASSERT_FALSE(damaged.empty());
    struct Case {
        const char* name;
        std::string ogg;
        // The copy's size when the effect is handed on, else 0.
        size_t copyBytes;
        const char* refusal;
    };
    const Case cases[] = {
        {"10 s", squareWaveOgg(4000, 40000), 44 + 80000, nullptr},
        {"10 s, in two links", squareWaveOgg(4000, 30000, 1) + squareWaveOgg(4000, 10000, 2), 44 + 80000, nullptr},
        {"a sample longer", tooLong, 0, "too long to play as an effect: more than 40000 frames at 4000 Hz"},
        {"a sample longer, in two links", squareWaveOgg(4000, 30000, 1) + squareWaveOgg(4000, 10001, 2), 0,
            "too long to play as an effect: more than 40000 frames at 4000 Hz"},
        {"shorter, then a damaged link", squareWaveOgg(4000, 10000, 1) + damaged, 0,
            "the Ogg Vorbis stream is damaged"},
        // Had decoding gone on, the damaged link would have been found.
        {"a sample longer, then a damaged link", tooLong + damaged, 0, "too long to play as an effect"},
    };
    for (const Case& c : cases) {
        const CheckedSoundFile effect = checkEffectFile(memoryFile(c.ogg), stereo44100);
        const std::string error = SDL_GetError();
        EXPECT_EQ(readAndClose(effect).size(), c.copyBytes) << c.name << ": " << error;
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        }
        const CheckedSoundFile music = checkMusicFile(memoryFile(c.ogg));
        EXPECT_EQ(music.type, MUS_OGG) << c.name << ": " << SDL_GetError();
        readAndClose(music);
    }
}

// The largest block SDL's allocator is asked for while this lives, through SDL_malloc, SDL_calloc
// and SDL_realloc, with which the check makes its copies of a sound. The blocks still come from
// SDL's own functions, so those made before and freed after are freed as they were made.
class LargestSdlBlock {
public:
    LargestSdlBlock()
    {
        SDL_GetMemoryFunctions(&s_malloc, &s_calloc, &s_realloc, &s_free);
        s_largest = 0;
        SDL_SetMemoryFunctions(noteMalloc, noteCalloc, noteRealloc, s_free);
    }
    ~LargestSdlBlock() { SDL_SetMemoryFunctions(s_malloc, s_calloc, s_realloc, s_free); }
    LargestSdlBlock(const LargestSdlBlock&) = delete;
    LargestSdlBlock& operator=(const LargestSdlBlock&) = delete;

    size_t bytes() const { return s_largest; }

private:
    static void note(size_t size)
    {
        size_t largest = s_largest;
        while (size > largest && !s_largest.compare_exchange_weak(largest, size)) {
        }
    }
    static void* noteMalloc(size_t size)
    {
        note(size);
        return s_malloc(size);
    }
    static void* noteCalloc(size_t count, size_t size)
    {
        note(count * size);
        return s_calloc(count, size);
    }
    static void* noteRealloc(void* block, size_t size)
    {
        note(size);
        return s_realloc(block, size);
    }

    static inline SDL_malloc_func s_malloc = nullptr;
    static inline SDL_calloc_func s_calloc = nullptr;
    static inline SDL_realloc_func s_realloc = nullptr;
    static inline SDL_free_func s_free = nullptr;
    static inline std::atomic<size_t> s_largest{0};
};

// Counting seconds at the rate a file states, an Ogg file of 15 KB stating 8 channels of 384 kHz
// was 61 MB of samples. An effect's decoded samples take 3,840,000 bytes at most, whatever channels
// and rate its file states (10 s of 48 kHz stereo in 32-bit samples; 240,000 frames of 8 channels
// of 16 bits), and one that would take more is refused: a WAV file from its data's length, before
// any copy is made, and an Ogg stream at the first read past the bound (the damaged link after it
// is never reached). No block the check asks SDL's allocator for is larger than the copy of a sound
// at the bound, its 44-byte header and 3,840,000 bytes of samples.
TEST(SoundFileCheckTest, EffectsTakeAtMostTenSecondsOfStereoInBytesWhateverTheirFilesState)
{
    const SoundFormat stereo44100{AUDIO_S16SYS, 2, 44100};
    // Encoded at 44.1 kHz, stating 384 kHz.
    const auto statingFast = [](size_t frames, uint32_t serial) {
        return oggWithIdentification(squareWaveOgg(44100, frames, serial, 8), 8, 384000);
    };
    const std::string tooLong = statingFast(240001, 1);
    const std::string damaged = withoutItsFirstPageOfSamples(statingFast(20000, 2));
    ASSERT_FALSE(damaged.empty());
    const std::string pcm8x16 = wavFormat(kWavPcm, 8, 384000, 16, 16);
    const std::string floatStereo = wavFormat(kWavFloat, 2, 48000, 32, 8);
    struct Case {
        const char* name;
        std::string file;
        // The copy's size when the effect is handed on, else 0.
        size_t copyBytes;
        const char* refusal;
    };
    const Case cases[] = {
        {"WAV, 8 channels of 16 bits at 384 kHz, 240,000 frames", wavOf(pcm8x16, waveBytes(16 * 240000)),
            44 + 3840000, nullptr},
        {"WAV, 8 channels of 16 bits at 384 kHz, a frame more", wavOf(pcm8x16, waveBytes(16 * 240001)), 0,
            "too long to play as an effect: 240001 frames at 384000 Hz, at most 240000 (10 s, and 3840000 bytes "
            "decoded)"},
        {"WAV, stereo float at 48 kHz, 10 s", wavOf(floatStereo, waveBytes(8 * 480000)), 44 + 3840000, nullptr},
        {"WAV, stereo float at 48 kHz, a frame more", wavOf(floatStereo, waveBytes(8 * 480001)), 0,
            "too long to play as an effect: 480001 frames at 48000 Hz, at most 480000"},
        {"Ogg, 8 channels stating 384 kHz, 240,001 frames", tooLong, 0,
            "too long to play as an effect: more than 240000 frames at 384000 Hz (10 s, and 3840000 bytes decoded)"},
        {"Ogg, 8 channels stating 384 kHz, 240,001 frames, then a damaged link", tooLong + damaged, 0,
            "too long to play as an effect: more than 240000 frames at 384000 Hz"},
    };
    const LargestSdlBlock largest;
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.name;
        const CheckedSoundFile effect = checkEffectFile(memoryFile(c.file), stereo44100);
        const std::string error = SDL_GetError();
        EXPECT_EQ(readAndClose(effect).size(), c.copyBytes) << c.name << ": " << error;
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        }
        EXPECT_LE(largest.bytes(), 44u + 3840000u) << c.name;
    }
}

// SDL2_mixer's music reader decodes a new link into a buffer sized for the link before, then copies
// as much out of one sized for the new link's channels: past its end when they are fewer (stereo,
// then mono), and a read never decoded when only the rate changes. An effect's copy states one
// format for all its samples. So a stream whose links change channels or rate is refused as music
// and as an effect, each time with its reason; one whose links keep them is handed on.
TEST(SoundFileCheckTest, OggFilesWhoseLinksChangeChannelsOrRateAreRefused)
{
    const SoundFormat device{AUDIO_S16SYS, 2, 44100};
    // Of two pages of samples (libvorbisfile passes over a first link of one).
    const std::string first = squareWaveOgg(22050, 44100, 1);
    const std::string second = squareWaveOgg(22050, 2000, 2);
    struct Case {
        const char* name;
        std::string ogg;
        // Null when the file is handed on.
        const char* refusal;
    };
    const Case cases[] = {
        {"links of one format", first + second, nullptr},
        {"a link of another rate", first + squareWaveOgg(11025, 2000, 2),
            "link 1 changes its channels or sample rate from 1 of 22050 Hz"},
        {"a link stating two channels", first + oggWithIdentification(second, 2, 22050),
            "link 1 changes its channels or sample rate from 1 of 22050 Hz"},
        {"stereo, then mono", squareWaveOgg(22050, 44100, 1, 2) + second,
            "link 1 changes its channels or sample rate from 2 of 22050 Hz"},
        {"8 channels, then mono", squareWaveOgg(44100, 44100, 1, 8) + squareWaveOgg(44100, 2000, 2),
            "link 1 changes its channels or sample rate from 8 of 44100 Hz"},
        {"a third link of another rate", first + second + squareWaveOgg(44100, 2000, 3),
            "link 2 changes its channels or sample rate from 1 of 22050 Hz"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.ogg.empty()) << c.name;
        const CheckedSoundFile effect = checkEffectFile(memoryFile(c.ogg), device);
        const std::string effectError = SDL_GetError();
        const bool effectHandedOn = !readAndClose(effect).empty();
        const CheckedSoundFile music = checkMusicFile(memoryFile(c.ogg));
        const std::string musicError = SDL_GetError();
        EXPECT_EQ(music.type, c.refusal == nullptr ? MUS_OGG : MUS_NONE) << c.name << ": " << musicError;
        EXPECT_EQ(!readAndClose(music).empty(), c.refusal == nullptr) << c.name;
        EXPECT_EQ(effectHandedOn, c.refusal == nullptr) << c.name << ": " << effectError;
        if (c.refusal != nullptr) {
            EXPECT_NE(effectError.find(c.refusal), std::string::npos) << c.name << ": " << effectError;
            EXPECT_NE(musicError.find(c.refusal), std::string::npos) << c.name << ": " << musicError;
        }
    }
}

// An effect is decoded whole, so a stream with a page missing and one without samples are refused,
// each with its reason. Music is handed on: SDL2_mixer plays it up to where the stream fails.
TEST(SoundFileCheckTest, DamagedOggStreamsAreRefusedAsEffectsAndHandedOnAsMusic)
{
    const SoundFormat device{AUDIO_S16SYS, 2, 44100};
    // The two header pages, then four of samples.
    std::vector<std::string> pages = oggPages(squareWaveOgg(22050, 5 * 22050));
    ASSERT_EQ(pages.size(), 6u);
    pages.erase(pages.begin() + 3);
    std::string pageMissing;
    for (const std::string& page : pages) {
        pageMissing += page;
    }
    struct Case {
        const char* name;
        std::string ogg;
        const char* refusal;
    };
    const Case cases[] = {
        {"a page missing", pageMissing, "the Ogg Vorbis stream is damaged"},
        {"headers only", oggHeadersOnly(squareWaveOgg(22050, 44100, 1)), "the Ogg Vorbis stream holds no samples"},
    };
    for (const Case& c : cases) {
        const CheckedSoundFile effect = checkEffectFile(memoryFile(c.ogg), device);
        const std::string error = SDL_GetError();
        EXPECT_EQ(effect.source, nullptr) << c.name;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        readAndClose(effect);
        const CheckedSoundFile music = checkMusicFile(memoryFile(c.ogg));
        EXPECT_EQ(music.type, MUS_OGG) << c.name << ": " << SDL_GetError();
        readAndClose(music);
    }
}

}  // namespace
}  // namespace gx::test
