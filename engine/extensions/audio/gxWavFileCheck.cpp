#include "engine/extensions/audio/gxWavFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/extensions/audio/gxWavWriter.h"

namespace gxaudio {

namespace {

// The extensible format chunk goes on past the format's fields (kWavFormatBytes) with the length of
// its extension (22 bytes at least), the valid bits, the channel mask and the GUID of the subformat,
// whose first two bytes are the format tag of the samples (40 bytes).
constexpr Sint64 kExtensibleFormatBytes = 40;
constexpr Sint64 kExtensionLengthAt = 16;
constexpr uint32_t kMinExtensionBytes = 22;
constexpr Sint64 kSubformatAt = 24;
constexpr Sint64 kSubformatTagBytes = 2;
// The rest of the GUID of a subformat given by its format tag.
constexpr uint8_t kSubformatGuidTail[] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
// A sampler chunk: nine 32-bit fields, the eighth the number of loops and the ninth the length of
// the sampler's own data after the loops, then the loops.
constexpr Sint64 kSamplerBytes = 36;
constexpr Sint64 kLoopCountAt = 28;
constexpr Sint64 kSamplerDataLengthAt = 32;
constexpr Sint64 kSampleLoopBytes = 24;

// WAV format tags other than PCM's (kWavPcm).
constexpr uint16_t kMsAdpcm = 0x0002;
constexpr uint16_t kFloat = 0x0003;
constexpr uint16_t kALaw = 0x0006;
constexpr uint16_t kMuLaw = 0x0007;
constexpr uint16_t kImaAdpcm = 0x0011;
constexpr uint16_t kExtensible = 0xFFFE;

// A kind of WAV samples, its format tag and bits a sample, and what each reader makes of it.
struct WavEncoding {
    uint16_t tag;
    uint16_t bits;
    // Whether the extensible format may name it (SDL's reader has no extensible Microsoft ADPCM).
    bool extensible;
    // Whether SDL2_mixer's music reader decodes it soundly, and places a sampler's loops on its
    // frames: it counts loop points in frames of what it decodes to, which is the file's own frame
    // only when a sample keeps its size.
    bool music;
    bool musicLoops;
    // What SDL's reader decodes an effect of it to, and the bits a sample then takes.
    SDL_AudioFormat effect;
    uint16_t decodedBits;
    // For ADPCM, the bytes of a block's header for each channel, which the block must hold; 0 for
    // samples in frames, whose block align is a frame.
    uint16_t blockHeaderBytes;
};

// Every kind of samples a sound may have. Left out: 64-bit float, which SDL2_mixer's music reader
// converts reading one sample past its buffer on every full read and SDL's effect reader refuses,
// and every other format, which neither reader decodes.
// Tag, bits, extensible, music, musicLoops, effect, decodedBits, blockHeaderBytes.
constexpr WavEncoding kWavEncodings[] = {
    {kWavPcm, 8, true, true, true, AUDIO_U8, 8, 0},
    {kWavPcm, 16, true, true, true, AUDIO_S16LSB, 16, 0},
    {kWavPcm, 24, true, true, false, AUDIO_S32LSB, 32, 0},
    {kWavPcm, 32, true, true, true, AUDIO_S32LSB, 32, 0},
    {kFloat, 32, true, true, true, AUDIO_F32LSB, 32, 0},
    {kALaw, 8, true, true, false, AUDIO_S16SYS, 16, 0},
    {kMuLaw, 8, true, true, false, AUDIO_S16SYS, 16, 0},
    // An ADPCM block header of 7 or 4 bytes gives 2 or 1 samples of 16 bits, each further byte 2:
    // decoded, no more than four times the block's bytes.
    {kMsAdpcm, 4, false, false, false, AUDIO_S16SYS, 16, 7},
    {kImaAdpcm, 4, true, false, false, AUDIO_S16SYS, 16, 4},
};

// What a format chunk states, the tag of an extensible one being that of its subformat.
struct WavFormat {
    uint16_t tag = 0;
    bool extensible = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// A chunk's data in the file read: where it starts and how many bytes it holds. `at` stays 0 while
// no such chunk was found, as a chunk's data starts past the signature.
struct WavChunk {
    Sint64 at = 0;
    Sint64 length = 0;

    bool found() const { return at > 0; }
};

// The chunks of a WAV file a sound plays from.
struct WavLayout {
    WavChunk format;
    // Not found when the file has none; once checked, its header and the loops kept only.
    WavChunk sampler;
    Sint64 loops = 0;
    // Once checked, whole frames (or ADPCM blocks) only.
    WavChunk data;
};

uint32_t littleEndian(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

bool isId(const uint8_t* bytes, const char* id)
{
    return std::memcmp(bytes, id, kWavIdBytes) == 0;
}

bool readAt(SDL_RWops* source, Sint64 at, void* out, Sint64 size)
{
    return SDL_RWseek(source, at, RW_SEEK_SET) == at &&
           SDL_RWread(source, out, 1, static_cast<size_t>(size)) == static_cast<size_t>(size);
}

// Keeps the chunk when it is the first of the kinds a sound plays from; the sound's data is the
// first data chunk after the format that says how to read it.
void keepIfFirst(const uint8_t* id, const WavChunk& chunk, WavLayout* layout)
{
    if (isId(id, "fmt ") && !layout->format.found()) {
        layout->format = chunk;
    } else if (isId(id, "data") && layout->format.found() && !layout->data.found()) {
        layout->data = chunk;
    } else if (isId(id, "smpl") && !layout->sampler.found()) {
        layout->sampler = chunk;
    }
}

// Walks the chunks as RIFF lays them out: every one must lie inside the file (a few bytes of
// padding may follow the last).
bool findChunks(SDL_RWops* source, Sint64 start, WavLayout* layout)
{
    const Sint64 end = SDL_RWsize(source);
    if (end < 0) {
        return refuseSound("the file cannot be read");
    }
    Sint64 at = start + kWavSignatureBytes;
    while (end - at >= kWavChunkHeaderBytes) {
        uint8_t header[kWavChunkHeaderBytes] = {};
        if (!readAt(source, at, header, kWavChunkHeaderBytes)) {
            return refuseSound("the file cannot be read");
        }
        const WavChunk chunk{at + kWavChunkHeaderBytes, littleEndian(header + kWavIdBytes, kWavLengthBytes)};
        if (chunk.length > end - chunk.at) {
            return refuseSound("a chunk of the WAV file runs past its end");
        }
        keepIfFirst(header, chunk, layout);
        // Chunks start on even offsets.
        at = chunk.at + chunk.length + (chunk.length & 1);
    }
    return true;
}

// Reads the fields of the format chunk the readers read.
bool readFormat(SDL_RWops* source, const WavChunk& chunk, WavFormat* format)
{
    if (!chunk.found()) {
        return refuseSound("the WAV file has no format chunk");
    }
    uint8_t fields[kExtensibleFormatBytes] = {};
    const Sint64 size = std::min(chunk.length, kExtensibleFormatBytes);
    if (size < kWavFormatBytes || !readAt(source, chunk.at, fields, size)) {
        return refuseSound("the WAV file's format chunk is cut short");
    }
    format->tag = static_cast<uint16_t>(littleEndian(fields, 2));
    format->channels = static_cast<uint16_t>(littleEndian(fields + 2, 2));
    format->rate = littleEndian(fields + 4, 4);
    format->blockAlign = static_cast<uint16_t>(littleEndian(fields + 12, 2));
    format->bits = static_cast<uint16_t>(littleEndian(fields + 14, 2));
    if (format->tag != kExtensible) {
        return true;
    }
    if (size < kExtensibleFormatBytes || littleEndian(fields + kExtensionLengthAt, 2) < kMinExtensionBytes) {
        return refuseSound("the WAV file's extensible format chunk is cut short");
    }
    const uint8_t* subformat = fields + kSubformatAt;
    if (std::memcmp(subformat + kSubformatTagBytes, kSubformatGuidTail, sizeof kSubformatGuidTail) != 0) {
        return refuseSound("the WAV file's extensible format names samples of an unknown kind");
    }
    format->tag = static_cast<uint16_t>(littleEndian(subformat, kSubformatTagBytes));
    format->extensible = true;
    return true;
}

bool hasPlayableChannelsAndRate(const WavFormat& format)
{
    return isPlayableFormat(format.channels, format.rate) ||
           refuseSound("the WAV file's channels or sample rate are out of range");
}

// The kind of the file's samples when the reader decodes it soundly, else null.
const WavEncoding* encodingFor(const WavFormat& format, const SoundReader& reader)
{
    for (const WavEncoding& encoding : kWavEncodings) {
        if (encoding.tag == format.tag && encoding.bits == format.bits &&
            (encoding.extensible || !format.extensible)) {
            const bool read = reader.music ? encoding.music : encoding.effect != 0;
            if (read) {
                return &encoding;
            }
            break;
        }
    }
    SDL_SetError("the WAV file's samples (format tag 0x%04x, %u bits) are not of a kind %s", format.tag,
        format.bits, reader.music ? "SDL2_mixer plays as music" : "SDL decodes as an effect");
    return nullptr;
}

// A block of samples in frames is one frame; an ADPCM block holds at least its header.
bool hasItsBlockAlign(const WavFormat& format, const WavEncoding& encoding)
{
    const unsigned channels = format.channels;
    if (encoding.blockHeaderBytes == 0 && format.blockAlign != channels * format.bits / 8) {
        SDL_SetError("the WAV file's block align of %u bytes is not a frame of %u channels of %u bits",
            format.blockAlign, channels, format.bits);
        return false;
    }
    if (encoding.blockHeaderBytes > 0 && format.blockAlign < channels * encoding.blockHeaderBytes) {
        SDL_SetError("the WAV file's block align of %u bytes cannot hold the headers of %u channels",
            format.blockAlign, channels);
        return false;
    }
    return true;
}

// SDL2_mixer's music reader takes a chunk of length 0 for the end of the file, and every read of
// music whose data ends in part of a frame (SDL's audio streams take whole frames only) fails: the
// music stops at its last read, or never starts when it is shorter than one. So the data is cut to
// whole blocks, which must leave some; an effect's to whole groups of blocks that SDL2_mixer's cut
// keeps whole frames of (effectFrameGroup: as many frames as blocks of samples in frames, a multiple
// of them in blocks of ADPCM, whatever the frames a block holds).
bool hasSoundData(const WavFormat& format, const SoundReader& reader, WavChunk* data)
{
    if (!data->found() || data->length == 0) {
        return refuseSound("the WAV file has no sound data after its format chunk");
    }
    const int blocks = reader.music ? 1 : effectFrameGroup(format.channels);
    data->length -= data->length % (Sint64{blocks} * format.blockAlign);
    if (data->length > 0) {
        return true;
    }
    if (blocks == 1) {
        return refuseSound("the WAV file's sound data is shorter than one block of samples");
    }
    SDL_SetError("the WAV file's sound data is shorter than %d blocks of samples, the fewest an effect of %u "
                 "channels holds",
        blocks, format.channels);
    return false;
}

// Whether the sampler chunk, when there is one, holds the loops it counts (SDL2_mixer's music reader
// reads as many as the count says); it is then cut to them, and to kMaxSampleLoops of them.
bool holdsItsLoops(SDL_RWops* source, WavLayout* layout)
{
    WavChunk& sampler = layout->sampler;
    if (!sampler.found()) {
        return true;
    }
    uint8_t count[kWavLengthBytes] = {};
    if (sampler.length < kSamplerBytes || !readAt(source, sampler.at + kLoopCountAt, count, kWavLengthBytes)) {
        return refuseSound("the WAV file's sampler chunk is cut short");
    }
    const Sint64 loops = littleEndian(count, kWavLengthBytes);
    if (loops > (sampler.length - kSamplerBytes) / kSampleLoopBytes) {
        return refuseSound("the WAV file's sampler chunk counts more loops than it holds");
    }
    layout->loops = std::min<Sint64>(loops, kMaxSampleLoops);
    sampler.length = kSamplerBytes + layout->loops * kSampleLoopBytes;
    return true;
}

// Music loops where its sampler says only when the music reader keeps the samples' size (see
// WavEncoding::musicLoops); effects play no loops.
bool loopsWhereItSays(const WavLayout& layout, const WavEncoding& encoding, const SoundReader& reader)
{
    if (!reader.music || encoding.musicLoops || layout.loops == 0) {
        return true;
    }
    SDL_SetError("SDL2_mixer would play the loops of music of %u-bit samples (format tag 0x%04x) at wrong samples",
        encoding.bits, encoding.tag);
    return false;
}

// An effect lasts kMaxEffectSeconds at most and takes kMaxEffectBytes decoded, whatever its format
// chunk states, and SDL2_mixer converts what SDL's reader decoded to the device's format in one
// buffer sized in a 32-bit int (see longestEffectFrames); ADPCM is counted at its most. The copy is
// made only after this, so a refused effect costs no more than its file.
bool isShortEnough(const WavFormat& format, const WavEncoding& encoding, Sint64 dataBytes, const SoundReader& reader)
{
    if (reader.music) {
        return true;
    }
    const Sint64 frames = dataBytes * 8 / (Sint64{encoding.bits} * format.channels);
    const SoundFormat samples{encoding.effect, format.channels, static_cast<int>(format.rate)};
    const Sint64 longest = longestEffectFrames(samples, reader.device);
    if (frames > longest) {
        SDL_SetError("the WAV file is too long to play as an effect: %lld frames at %u Hz, at most %lld "
                     "(%d s, and %lld bytes decoded)",
            static_cast<long long>(frames), format.rate, static_cast<long long>(longest), kMaxEffectSeconds,
            static_cast<long long>(kMaxEffectBytes));
        return false;
    }
    return true;
}

// The length a chunk before the data has in the copy: one of odd length takes its pad byte in, so
// that no chunk but the last is followed by a byte a walk without pad bytes would read as the next
// header. A sampler cut to its loops is even already.
Sint64 evenLength(Sint64 length)
{
    return length + (length & 1);
}

Sint64 copySize(const WavLayout& layout)
{
    const Sint64 sampler = layout.sampler.found() ? kWavChunkHeaderBytes + layout.sampler.length : 0;
    return kWavSignatureBytes + kWavChunkHeaderBytes + evenLength(layout.format.length) + sampler +
           kWavChunkHeaderBytes + evenLength(layout.data.length);
}

// Writes at `*at` in the copy a chunk's header stating `length` and the chunk's data read from the
// source, then moves `*at` past it and its pad byte. Bytes its data leaves are already zero.
bool copyChunk(SDL_RWops* source, const char* id, const WavChunk& chunk, Sint64 length, uint8_t* copy, Sint64* at)
{
    putChunkHeader(copy + *at, id, length);
    if (!readAt(source, chunk.at, copy + *at + kWavChunkHeaderBytes, chunk.length)) {
        return refuseSound("the file cannot be read");
    }
    *at += kWavChunkHeaderBytes + evenLength(length);
    return true;
}

bool writeCopy(SDL_RWops* source, const WavLayout& layout, uint8_t* copy, Sint64 size)
{
    putSignature(copy, size);
    Sint64 at = kWavSignatureBytes;
    if (!copyChunk(source, "fmt ", layout.format, evenLength(layout.format.length), copy, &at)) {
        return false;
    }
    if (layout.sampler.found()) {
        const Sint64 sampler = at + kWavChunkHeaderBytes;
        if (!copyChunk(source, "smpl", layout.sampler, layout.sampler.length, copy, &at)) {
            return false;
        }
        // The loops kept, and none of the sampler's own data after them.
        putLittleEndian(copy + sampler + kLoopCountAt, layout.loops);
        putLittleEndian(copy + sampler + kSamplerDataLengthAt, 0);
    }
    return copyChunk(source, "data", layout.data, layout.data.length, copy, &at);
}

// The copy SDL2_mixer reads in place of the file (see gxWavFileCheck.h). It holds the whole sound, so
// music is played from memory rather than streamed from the file.
SDL_RWops* copyWav(SDL_RWops* source, const WavLayout& layout)
{
    const Sint64 size = copySize(layout);
    if (size > kMaxCopyBytes) {
        refuseSound("the WAV file is too long to play");
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(SDL_calloc(1, static_cast<size_t>(size)));
    if (bytes == nullptr) {
        SDL_OutOfMemory();
        return nullptr;
    }
    if (!writeCopy(source, layout, bytes, size)) {
        SDL_free(bytes);
        return nullptr;
    }
    return sourceOwning(bytes, size);
}

}  // namespace

SDL_RWops* checkedWav(SDL_RWops* source, Sint64 start, const SoundReader& reader)
{
    WavLayout layout;
    WavFormat format;
    if (!findChunks(source, start, &layout) || !readFormat(source, layout.format, &format) ||
        !hasPlayableChannelsAndRate(format)) {
        return nullptr;
    }
    const WavEncoding* encoding = encodingFor(format, reader);
    if (encoding == nullptr || !hasItsBlockAlign(format, *encoding) || !hasSoundData(format, reader, &layout.data) ||
        !holdsItsLoops(source, &layout) || !loopsWhereItSays(layout, *encoding, reader) ||
        !isShortEnough(format, *encoding, layout.data.length, reader)) {
        return nullptr;
    }
    return copyWav(source, layout);
}

}  // namespace gxaudio
