#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/engine/extensions/AudioTestSupport.h"

namespace gx::test {
namespace {

using gxaudio::CheckedSoundFile;
using gxaudio::checkSoundFile;

constexpr size_t kSignatureBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

// The bytes of the source the check hands SDL2_mixer for the file, and its kind; empty when it
// hands none.
std::string handedOn(const std::string& file, Mix_MusicType* type)
{
    const CheckedSoundFile checked = checkSoundFile(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
    *type = checked.type;
    if (checked.source == nullptr) {
        return "";
    }
    std::string bytes(static_cast<size_t>(SDL_RWsize(checked.source)), '\0');
    const size_t read = SDL_RWread(checked.source, bytes.data(), 1, bytes.size());
    SDL_RWclose(checked.source);
    return bytes.substr(0, read);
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
// (one of odd length taking its pad byte in), the first sampler chunk cut to the loops it counts
// and the first data chunk after the format, in that order and nothing else. So the walk with pad
// bytes and SDL2_mixer's walk without them meet the same chunks, and no list.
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
        {"chunks of odd length among lists", wavAmongOddChunks(tone),
            wavOfChunks(riffChunk("fmt ", format + bytes("\0\0")) + riffChunk("smpl", samplerData(1, 0)) +
                        riffChunk("data", data + "d")),
            "fmt  18; smpl 60; data 4411; "},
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

}  // namespace
}  // namespace gx::test
