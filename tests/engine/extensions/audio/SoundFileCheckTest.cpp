#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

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

// The chunks of a WAV file, "id length;" each, walked from the first: as RIFF lays them out, with
// the pad byte after a chunk of odd length, or as SDL2_mixer's music reader does, without it and
// up to a chunk of length 0.
std::string chunksWalked(const std::string& wav, bool padded)
{
    std::string chunks;
    for (size_t at = kSignatureBytes; at + kChunkHeaderBytes <= wav.size();) {
        uint32_t length = 0;
        for (size_t byte = kChunkHeaderBytes - 1; byte >= 4; --byte) {
            length = length << 8 | static_cast<uint8_t>(wav[at + byte]);
        }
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

TEST(SoundFileCheckTest, EffectsTooLongToConvertAreRefusedAndMusicOfTheSameFilePlays)
{
    const std::string format = wavFormat(kWavPcm, 1, 4000, 8, 1);
    struct Case {
        size_t dataBytes;
        SoundFormat device;
        bool effect;
    };
    const Case cases[] = {
        {22369622, {AUDIO_S16SYS, 2, 44100}, false},
        {22369622, {AUDIO_S16SYS, 2, 48000}, false},
        {11184811, {AUDIO_S16SYS, 2, 44100}, false},
        {11184810, {AUDIO_S16SYS, 2, 44100}, true},
        // Nothing to convert.
        {22369622, {AUDIO_U8, 1, 4000}, true},
    };
    for (const Case& c : cases) {
        const std::string wav = wavOf(format, std::string(c.dataBytes, '\x80'));
        const CheckedSoundFile effect = checkEffectFile(memoryFile(wav), c.device);
        EXPECT_EQ(effect.source != nullptr, c.effect) << c.dataBytes << " bytes at " << c.device.rate << " Hz";
        if (effect.source != nullptr) {
            SDL_RWclose(effect.source);
        } else {
            EXPECT_NE(std::string(SDL_GetError()).find("too long to play as an effect"), std::string::npos)
                << SDL_GetError();
        }
        const CheckedSoundFile music = checkMusicFile(memoryFile(wav));
        ASSERT_NE(music.source, nullptr) << c.dataBytes << ": " << SDL_GetError();
        SDL_RWclose(music.source);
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

// SDL2_mixer decoded an Ogg Vorbis effect whole, holding all of it and counting its length in a
// 32-bit int, however long it was. Now the check decodes it and stops at the first read past what
// SDL2_mixer can convert for the device: mono samples of 4000 Hz grow 3072 times converted to 8
// channels of 32-bit float at 384000 Hz, so they may be 699,050 bytes (349,525 samples) at most.
// Music of the same files is streamed, and handed on as it is.
TEST(SoundFileCheckTest, OggEffectsTooLongToConvertAreRefusedOnceTheyPassTheBound)
{
    const SoundFormat wide{AUDIO_F32SYS, 8, 384000};
    const SoundFormat stereo44100{AUDIO_S16SYS, 2, 44100};
    const std::string longest = squareWaveOgg(4000, 349525);
    const std::string tooLong = squareWaveOgg(4000, 349526, 1);
    struct Case {
        const char* name;
        std::string ogg;
        SoundFormat device;
        // The copy's size when the effect is handed on, else 0.
        size_t copyBytes;
        const char* refusal;
    };
    const Case cases[] = {
        {"the longest", longest, wide, 44 + 699050, nullptr},
        {"a sample longer", tooLong, wide, 0, "too long to play as an effect: 699052 bytes decoded and more, at "
                                              "most 699050 for the device"},
        {"a sample longer, on a stereo device", tooLong, stereo44100, 44 + 699052, nullptr},
        // Had decoding gone on, the second link's other rate would have been found.
        {"a sample longer, then a link of another rate", tooLong + squareWaveOgg(8000, 100, 2), wide, 0,
            "too long to play as an effect"},
    };
    for (const Case& c : cases) {
        const CheckedSoundFile effect = checkEffectFile(memoryFile(c.ogg), c.device);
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

// The copy states one channel count and rate for all its samples, so an effect whose links change
// them is refused, as are a stream with a page missing and one without samples, each with its
// reason. Music is handed on: SDL2_mixer's Ogg reader follows a change from link to link.
TEST(SoundFileCheckTest, OggEffectsWhoseLinksChangeFormatOrThatAreDamagedAreRefused)
{
    const SoundFormat device{AUDIO_S16SYS, 2, 44100};
    // Of two pages of samples (libvorbisfile passes over a first link of one).
    const std::string first = squareWaveOgg(22050, 44100, 1);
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
        {"a link of another rate", first + squareWaveOgg(11025, 2000, 2),
            "link 1 changes its channels or sample rate from 1 of 22050 Hz"},
        {"a link of two channels", first + oggWithIdentification(squareWaveOgg(22050, 2000, 2), 2, 22050),
            "link 1 changes its channels or sample rate from 1 of 22050 Hz"},
        {"a page missing", pageMissing, "the Ogg Vorbis stream is damaged"},
        {"headers only", oggHeadersOnly(first), "the Ogg Vorbis stream holds no samples"},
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
