#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace gxaudio {

namespace {

// "RIFF", the length of the rest, "WAVE".
constexpr Sint64 kSignatureBytes = 12;
constexpr Sint64 kIdBytes = 4;
constexpr Sint64 kLengthBytes = 4;
constexpr Sint64 kChunkHeaderBytes = 8;
// A format chunk: format tag, channels, rate, bytes a second, block align and bits a sample (16
// bytes); the extensible format goes on with the length of its extension (22 bytes at least), the
// valid bits, the channel mask and the GUID of the subformat, whose first two bytes are the format
// tag of the samples (40 bytes).
constexpr Sint64 kFormatBytes = 16;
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
// The copy is read through SDL_RWFromConstMem, which takes its size as an int.
constexpr Sint64 kMaxCopyBytes = INT_MAX;

// WAV format tags.
constexpr uint16_t kPcm = 0x0001;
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
    {kPcm, 8, true, true, true, AUDIO_U8, 8, 0},
    {kPcm, 16, true, true, true, AUDIO_S16LSB, 16, 0},
    {kPcm, 24, true, true, false, AUDIO_S32LSB, 32, 0},
    {kPcm, 32, true, true, true, AUDIO_S32LSB, 32, 0},
    {kFloat, 32, true, true, true, AUDIO_F32LSB, 32, 0},
    {kALaw, 8, true, true, false, AUDIO_S16SYS, 16, 0},
    {kMuLaw, 8, true, true, false, AUDIO_S16SYS, 16, 0},
    // An ADPCM block header of 7 or 4 bytes gives 2 or 1 samples of 16 bits, each further byte 2:
    // decoded, no more than four times the block's bytes.
    {kMsAdpcm, 4, false, false, false, AUDIO_S16SYS, 16, 7},
    {kImaAdpcm, 4, true, false, false, AUDIO_S16SYS, 16, 4},
};

// The reader a file is checked for: music, or an effect for a device of the format given.
struct Reader {
    bool music = false;
    SoundFormat device;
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

void putLittleEndian(uint8_t* bytes, Sint64 value, int size = kLengthBytes)
{
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Writes a chunk's header: its id and the length of the data it states.
void putChunkHeader(uint8_t* at, const char* id, Sint64 length)
{
    std::memcpy(at, id, kIdBytes);
    putLittleEndian(at + kIdBytes, length);
}

// Writes the signature of a WAV file of `size` bytes: the RIFF chunk holding the rest, of WAVE.
void putSignature(uint8_t* file, Sint64 size)
{
    putChunkHeader(file, "RIFF", size - kChunkHeaderBytes);
    std::memcpy(file + kChunkHeaderBytes, "WAVE", kIdBytes);
}

bool isId(const uint8_t* bytes, const char* id)
{
    return std::memcmp(bytes, id, kIdBytes) == 0;
}

bool isPlayableFormat(long channels, long rate)
{
    return channels >= 1 && channels <= kMaxSoundChannels && rate >= kMinSoundRate && rate <= kMaxSoundRate;
}

bool fail(const char* problem)
{
    SDL_SetError("%s", problem);
    return false;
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
        return fail("the file cannot be read");
    }
    Sint64 at = start + kSignatureBytes;
    while (end - at >= kChunkHeaderBytes) {
        uint8_t header[kChunkHeaderBytes] = {};
        if (!readAt(source, at, header, kChunkHeaderBytes)) {
            return fail("the file cannot be read");
        }
        const WavChunk chunk{at + kChunkHeaderBytes, littleEndian(header + kIdBytes, kLengthBytes)};
        if (chunk.length > end - chunk.at) {
            return fail("a chunk of the WAV file runs past its end");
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
        return fail("the WAV file has no format chunk");
    }
    uint8_t fields[kExtensibleFormatBytes] = {};
    const Sint64 size = std::min(chunk.length, kExtensibleFormatBytes);
    if (size < kFormatBytes || !readAt(source, chunk.at, fields, size)) {
        return fail("the WAV file's format chunk is cut short");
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
        return fail("the WAV file's extensible format chunk is cut short");
    }
    const uint8_t* subformat = fields + kSubformatAt;
    if (std::memcmp(subformat + kSubformatTagBytes, kSubformatGuidTail, sizeof kSubformatGuidTail) != 0) {
        return fail("the WAV file's extensible format names samples of an unknown kind");
    }
    format->tag = static_cast<uint16_t>(littleEndian(subformat, kSubformatTagBytes));
    format->extensible = true;
    return true;
}

bool hasPlayableChannelsAndRate(const WavFormat& format)
{
    return isPlayableFormat(format.channels, format.rate) ||
           fail("the WAV file's channels or sample rate are out of range");
}

// The kind of the file's samples when the reader decodes it soundly, else null.
const WavEncoding* encodingFor(const WavFormat& format, const Reader& reader)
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
// whole blocks, which must leave some.
bool hasSoundData(const WavFormat& format, WavChunk* data)
{
    if (!data->found() || data->length == 0) {
        return fail("the WAV file has no sound data after its format chunk");
    }
    data->length -= data->length % format.blockAlign;
    return data->length > 0 || fail("the WAV file's sound data is shorter than one block of samples");
}

// Whether the sampler chunk, when there is one, holds the loops it counts (SDL2_mixer's music reader
// reads as many as the count says); it is then cut to them, and to kMaxSampleLoops of them.
bool holdsItsLoops(SDL_RWops* source, WavLayout* layout)
{
    WavChunk& sampler = layout->sampler;
    if (!sampler.found()) {
        return true;
    }
    uint8_t count[kLengthBytes] = {};
    if (sampler.length < kSamplerBytes || !readAt(source, sampler.at + kLoopCountAt, count, kLengthBytes)) {
        return fail("the WAV file's sampler chunk is cut short");
    }
    const Sint64 loops = littleEndian(count, kLengthBytes);
    if (loops > (sampler.length - kSamplerBytes) / kSampleLoopBytes) {
        return fail("the WAV file's sampler chunk counts more loops than it holds");
    }
    layout->loops = std::min<Sint64>(loops, kMaxSampleLoops);
    sampler.length = kSamplerBytes + layout->loops * kSampleLoopBytes;
    return true;
}

// Music loops where its sampler says only when the music reader keeps the samples' size (see
// WavEncoding::musicLoops); effects play no loops.
bool loopsWhereItSays(const WavLayout& layout, const WavEncoding& encoding, const Reader& reader)
{
    if (!reader.music || encoding.musicLoops || layout.loops == 0) {
        return true;
    }
    SDL_SetError("SDL2_mixer would play the loops of music of %u-bit samples (format tag 0x%04x) at wrong samples",
        encoding.bits, encoding.tag);
    return false;
}

// SDL2_mixer converts an effect SDL's reader decoded to the device's format in one buffer sized in
// a 32-bit int (see longestEffectBytes); ADPCM is counted at its most.
bool fitsTheDevice(const WavFormat& format, const WavEncoding& encoding, Sint64 dataBytes, const Reader& reader)
{
    if (reader.music) {
        return true;
    }
    const Sint64 decoded = dataBytes * encoding.decodedBits / encoding.bits;
    const SoundFormat samples{encoding.effect, format.channels, static_cast<int>(format.rate)};
    const Sint64 longest = longestEffectBytes(samples, reader.device);
    if (decoded > longest) {
        SDL_SetError("the WAV file is too long to play as an effect: %lld bytes decoded, at most %lld for the device",
            static_cast<long long>(decoded), static_cast<long long>(longest));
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
    const Sint64 sampler = layout.sampler.found() ? kChunkHeaderBytes + layout.sampler.length : 0;
    return kSignatureBytes + kChunkHeaderBytes + evenLength(layout.format.length) + sampler + kChunkHeaderBytes +
           evenLength(layout.data.length);
}

// Writes at `*at` in the copy a chunk's header stating `length` and the chunk's data read from the
// source, then moves `*at` past it and its pad byte. Bytes its data leaves are already zero.
bool copyChunk(SDL_RWops* source, const char* id, const WavChunk& chunk, Sint64 length, uint8_t* copy, Sint64* at)
{
    putChunkHeader(copy + *at, id, length);
    if (!readAt(source, chunk.at, copy + *at + kChunkHeaderBytes, chunk.length)) {
        return fail("the file cannot be read");
    }
    *at += kChunkHeaderBytes + evenLength(length);
    return true;
}

bool writeCopy(SDL_RWops* source, const WavLayout& layout, uint8_t* copy, Sint64 size)
{
    putSignature(copy, size);
    Sint64 at = kSignatureBytes;
    if (!copyChunk(source, "fmt ", layout.format, evenLength(layout.format.length), copy, &at)) {
        return false;
    }
    if (layout.sampler.found()) {
        const Sint64 sampler = at + kChunkHeaderBytes;
        if (!copyChunk(source, "smpl", layout.sampler, layout.sampler.length, copy, &at)) {
            return false;
        }
        // The loops kept, and none of the sampler's own data after them.
        putLittleEndian(copy + sampler + kLoopCountAt, layout.loops);
        putLittleEndian(copy + sampler + kSamplerDataLengthAt, 0);
    }
    return copyChunk(source, "data", layout.data, layout.data.length, copy, &at);
}

int closeCopy(SDL_RWops* copy)
{
    SDL_free(copy->hidden.mem.base);
    SDL_FreeRW(copy);
    return 0;
}

// A source reading the bytes (SDL_malloc'd, at most kMaxCopyBytes), which frees them when closed:
// SDL2_mixer closes a music's source only when it frees the music. Null, the bytes freed, when
// none can be made.
SDL_RWops* copyReading(uint8_t* bytes, Sint64 size)
{
    SDL_RWops* copy = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (copy == nullptr) {
        SDL_free(bytes);
        return nullptr;
    }
    copy->close = closeCopy;
    return copy;
}

// The copy SDL2_mixer reads in place of the file (see the header). It holds the whole sound, so
// music is played from memory rather than streamed from the file.
SDL_RWops* copyWav(SDL_RWops* source, const WavLayout& layout)
{
    const Sint64 size = copySize(layout);
    if (size > kMaxCopyBytes) {
        fail("the WAV file is too long to play");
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
    return copyReading(bytes, size);
}

SDL_RWops* checkedWav(SDL_RWops* source, Sint64 start, const Reader& reader)
{
    WavLayout layout;
    WavFormat format;
    if (!findChunks(source, start, &layout) || !readFormat(source, layout.format, &format) ||
        !hasPlayableChannelsAndRate(format)) {
        return nullptr;
    }
    const WavEncoding* encoding = encodingFor(format, reader);
    if (encoding == nullptr || !hasItsBlockAlign(format, *encoding) || !hasSoundData(format, &layout.data) ||
        !holdsItsLoops(source, &layout) || !loopsWhereItSays(layout, *encoding, reader) ||
        !fitsTheDevice(format, *encoding, layout.data.length, reader)) {
        return nullptr;
    }
    return copyWav(source, layout);
}

size_t readVorbis(void* out, size_t size, size_t count, void* source)
{
    return SDL_RWread(static_cast<SDL_RWops*>(source), out, size, count);
}

int seekVorbis(void* source, ogg_int64_t offset, int whence)
{
    return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, whence) < 0 ? -1 : 0;
}

long tellVorbis(void* source)
{
    return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(source)));
}

// An Ogg Vorbis stream read through libvorbisfile (the library SDL2_mixer decodes with) from where
// the source is; the source stays the caller's.
class VorbisFile {
public:
    explicit VorbisFile(SDL_RWops* source)
    {
        // No close function: the source stays the caller's.
        const ov_callbacks callbacks{readVorbis, seekVorbis, nullptr, tellVorbis};
        m_open = ov_open_callbacks(source, &m_file, nullptr, 0, callbacks) == 0;
    }
    ~VorbisFile()
    {
        if (m_open) {
            ov_clear(&m_file);
        }
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    // Whether the stream is Vorbis and every link of it of a playable channel count and rate.
    bool isPlayable()
    {
        if (!m_open) {
            return fail("not an Ogg Vorbis stream");
        }
        for (long link = 0; link < ov_streams(&m_file); ++link) {
            const vorbis_info* info = ov_info(&m_file, static_cast<int>(link));
            if (info == nullptr || !isPlayableFormat(info->channels, info->rate)) {
                return fail("the Ogg Vorbis stream's channels or sample rate are out of range");
            }
        }
        return true;
    }

    OggVorbis_File* get() { return &m_file; }

private:
    OggVorbis_File m_file{};
    bool m_open = false;
};

// An Ogg Vorbis effect is decoded here into a PCM WAV file of 16-bit samples: its header (the
// signature, a format chunk and the data chunk's header), then the samples.
constexpr Sint64 kPcmWavHeaderBytes = kSignatureBytes + kChunkHeaderBytes + kFormatBytes + kChunkHeaderBytes;
constexpr int kDecodedBits = 16;
// ov_read's samples as WAV holds them: little-endian, of two bytes, signed.
constexpr int kVorbisBigEndian = 0;
constexpr int kVorbisWordBytes = 2;
constexpr int kVorbisSigned = 1;
// The bytes of samples one ov_read gives at most.
constexpr int kVorbisReadBytes = 4096;
// The copy's first size; it doubles from there as the samples come.
constexpr Sint64 kFirstDecodedBytes = 64 * 1024;

// Writes the fields of a chunk one after another, as the format lays them out.
struct FieldWriter {
    uint8_t* at;

    void field(Sint64 value, int size)
    {
        putLittleEndian(at, value, size);
        at += size;
    }
};

void writePcmWavHeader(uint8_t* header, const SoundFormat& samples, Sint64 dataBytes)
{
    const int frameBytes = samples.channels * kDecodedBits / 8;
    putSignature(header, kPcmWavHeaderBytes + dataBytes);
    uint8_t* format = header + kSignatureBytes;
    putChunkHeader(format, "fmt ", kFormatBytes);
    FieldWriter out{format + kChunkHeaderBytes};
    out.field(kPcm, 2);
    out.field(samples.channels, 2);
    out.field(samples.rate, 4);
    out.field(static_cast<Sint64>(samples.rate) * frameBytes, 4);
    out.field(frameBytes, 2);
    out.field(kDecodedBits, 2);
    putChunkHeader(out.at, "data", dataBytes);
}

// The WAV copy of an effect's samples as they are decoded: room for the header, then the samples,
// in a buffer that grows with them but never past the header and the most bytes of samples given.
class DecodedWav {
public:
    explicit DecodedWav(Sint64 longestData) : m_longest(kPcmWavHeaderBytes + longestData) {}
    ~DecodedWav() { SDL_free(m_bytes); }
    DecodedWav(const DecodedWav&) = delete;
    DecodedWav& operator=(const DecodedWav&) = delete;

    Sint64 dataBytes() const { return m_size - kPcmWavHeaderBytes; }
    Sint64 roomLeft() const { return m_longest - m_size; }

    // Appends samples that fit in the room left; false when out of memory.
    bool append(const char* samples, Sint64 size)
    {
        if (m_size + size > m_capacity && !grow(m_size + size)) {
            return false;
        }
        std::memcpy(m_bytes + m_size, samples, static_cast<size_t>(size));
        m_size += size;
        return true;
    }

    // The copy, its header written for samples of the format given, which frees its bytes when
    // closed; null when none can be made.
    SDL_RWops* release(const SoundFormat& samples)
    {
        writePcmWavHeader(m_bytes, samples, dataBytes());
        uint8_t* bytes = m_bytes;
        m_bytes = nullptr;
        return copyReading(bytes, m_size);
    }

private:
    bool grow(Sint64 needed)
    {
        const Sint64 capacity = std::min(std::max({needed, 2 * m_capacity, kFirstDecodedBytes}), m_longest);
        auto* bytes = static_cast<uint8_t*>(SDL_realloc(m_bytes, static_cast<size_t>(capacity)));
        if (bytes == nullptr) {
            SDL_OutOfMemory();
            return false;
        }
        m_bytes = bytes;
        m_capacity = capacity;
        return true;
    }

    uint8_t* m_bytes = nullptr;
    Sint64 m_size = kPcmWavHeaderBytes;
    Sint64 m_capacity = 0;
    const Sint64 m_longest;
};

bool hasFormat(const vorbis_info* info, const SoundFormat& samples)
{
    return info != nullptr && info->channels == samples.channels && info->rate == samples.rate;
}

// Decodes the stream link after link into the copy, each read 16-bit samples of one link. Every
// link must keep the first one's channels and rate (the copy states one format for all its
// samples), and the samples must fit the copy: decoding stops at the first read past it, as
// neither the granule positions nor the stream's length can be trusted to bound what it decodes to.
bool decodeInto(OggVorbis_File* file, const SoundFormat& samples, DecodedWav* wav)
{
    char block[kVorbisReadBytes];
    for (;;) {
        int link = 0;
        const long read = ov_read(file, block, sizeof block, kVorbisBigEndian, kVorbisWordBytes, kVorbisSigned, &link);
        if (read == 0) {
            return wav->dataBytes() > 0 || fail("the Ogg Vorbis stream holds no samples");
        }
        if (read < 0) {
            SDL_SetError("the Ogg Vorbis stream is damaged (libvorbisfile's error %ld)", read);
            return false;
        }
        if (!hasFormat(ov_info(file, -1), samples)) {
            SDL_SetError("the Ogg Vorbis stream's link %d changes its channels or sample rate from %d of %d Hz", link,
                samples.channels, samples.rate);
            return false;
        }
        if (read > wav->roomLeft()) {
            SDL_SetError("the Ogg Vorbis stream is too long to play as an effect: %lld bytes decoded and more, at "
                         "most %lld for the device",
                static_cast<long long>(wav->dataBytes() + read),
                static_cast<long long>(wav->dataBytes() + wav->roomLeft()));
            return false;
        }
        if (!wav->append(block, read)) {
            return false;
        }
    }
}

// The copy SDL2_mixer reads in place of an Ogg Vorbis effect (see the header), its samples as
// SDL2_mixer converts them to the device's format (see longestEffectBytes).
SDL_RWops* decodedOgg(SDL_RWops* source, const SoundFormat& device)
{
    VorbisFile file(source);
    if (!file.isPlayable()) {
        return nullptr;
    }
    // Before the first read, the first link's.
    const vorbis_info* first = ov_info(file.get(), -1);
    const SoundFormat samples{AUDIO_S16LSB, first->channels, static_cast<int>(first->rate)};
    DecodedWav wav(std::min(longestEffectBytes(samples, device), kMaxCopyBytes - kPcmWavHeaderBytes));
    return decodeInto(file.get(), samples, &wav) ? wav.release(samples) : nullptr;
}

bool rewind(SDL_RWops* source, Sint64 start)
{
    return SDL_RWseek(source, start, RW_SEEK_SET) == start || fail("the file cannot be read");
}

// Music is the stream itself, which SDL2_mixer decodes as it plays; an effect the WAV copy of its
// samples, so that SDL2_mixer never decodes an Ogg effect whole (it would size what it decodes in a
// 32-bit int, and hold all of it, however long).
CheckedSoundFile checkedOgg(SDL_RWops* source, Sint64 start, const Reader& reader)
{
    if (!rewind(source, start)) {
        return {};
    }
    if (!reader.music) {
        SDL_RWops* copy = decodedOgg(source, reader.device);
        return copy != nullptr ? CheckedSoundFile{copy, MUS_WAV} : CheckedSoundFile{};
    }
    const bool playable = VorbisFile(source).isPlayable() && rewind(source, start);
    return playable ? CheckedSoundFile{source, MUS_OGG} : CheckedSoundFile{};
}

// What SDL2_mixer may read for the source, which the caller still holds.
CheckedSoundFile readerFor(SDL_RWops* source, const Reader& reader)
{
    const Sint64 start = SDL_RWtell(source);
    uint8_t head[kSignatureBytes] = {};
    if (start < 0 || SDL_RWread(source, head, 1, sizeof head) < 4) {
        fail("the file cannot be read");
        return {};
    }
    if (isId(head, "RIFF") && isId(head + 8, "WAVE")) {
        SDL_RWops* copy = checkedWav(source, start, reader);
        return copy != nullptr ? CheckedSoundFile{copy, MUS_WAV} : CheckedSoundFile{};
    }
    if (isId(head, "OggS")) {
        return checkedOgg(source, start, reader);
    }
    fail("not a WAV or Ogg Vorbis file");
    return {};
}

// Hands SDL2_mixer what it may read for the source, and closes the source when that is not the
// source itself.
CheckedSoundFile checkFor(SDL_RWops* source, const Reader& reader)
{
    if (source == nullptr) {
        return {};
    }
    const CheckedSoundFile checked = readerFor(source, reader);
    if (checked.source != source) {
        SDL_RWclose(source);
    }
    return checked;
}

}  // namespace

CheckedSoundFile checkMusicFile(SDL_RWops* source)
{
    return checkFor(source, Reader{true, {}});
}

CheckedSoundFile checkEffectFile(SDL_RWops* source, const SoundFormat& device)
{
    return checkFor(source, Reader{false, device});
}

Sint64 longestEffectBytes(const SoundFormat& decoded, const SoundFormat& device)
{
    constexpr int kMaxChannels = UINT8_MAX;
    if (decoded.channels < 1 || decoded.channels > kMaxChannels || device.channels < 1 ||
        device.channels > kMaxChannels) {
        return 0;
    }
    SDL_AudioCVT conversion;
    if (SDL_BuildAudioCVT(&conversion, decoded.format, static_cast<Uint8>(decoded.channels), decoded.rate,
            device.format, static_cast<Uint8>(device.channels), device.rate) < 0 ||
        conversion.len_mult < 1) {
        return 0;
    }
    return INT_MAX / conversion.len_mult;
}

}  // namespace gxaudio
