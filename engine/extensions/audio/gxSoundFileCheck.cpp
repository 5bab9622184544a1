#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <vorbis/vorbisfile.h>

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
// A format chunk's fields up to the sample rate: format tag, channels, rate.
constexpr Sint64 kFormatBytes = 8;
// A sampler chunk: nine 32-bit fields, the eighth the number of loops and the ninth the length of
// the sampler's own data after the loops, then the loops.
constexpr Sint64 kSamplerBytes = 36;
constexpr Sint64 kLoopCountAt = 28;
constexpr Sint64 kSamplerDataLengthAt = 32;
constexpr Sint64 kSampleLoopBytes = 24;
// The copy is read through SDL_RWFromConstMem, which takes its size as an int.
constexpr Sint64 kMaxCopyBytes = INT_MAX;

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
    // Not found when the file has none; once checked, its header and the loops it counts only.
    WavChunk sampler;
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

void putLittleEndian(uint8_t* bytes, Sint64 value)
{
    for (int i = 0; i < kLengthBytes; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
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

bool hasPlayableFormat(SDL_RWops* source, const WavChunk& format)
{
    if (!format.found()) {
        return fail("the WAV file has no format chunk");
    }
    uint8_t fields[kFormatBytes] = {};
    if (format.length < kFormatBytes || !readAt(source, format.at, fields, kFormatBytes)) {
        return fail("the WAV file's format chunk is cut short");
    }
    return isPlayableFormat(littleEndian(fields + 2, 2), littleEndian(fields + 4, 4)) ||
           fail("the WAV file's channels or sample rate are out of range");
}

// SDL2_mixer's music reader takes a chunk of length 0 for the end of the file.
bool hasSoundData(const WavChunk& data)
{
    return (data.found() && data.length > 0) || fail("the WAV file has no sound data after its format chunk");
}

// Whether the sampler chunk, when there is one, holds the loops it counts (SDL2_mixer's music reader
// reads as many as the count says); it is then cut to them.
bool holdsItsLoops(SDL_RWops* source, WavChunk* sampler)
{
    if (!sampler->found()) {
        return true;
    }
    uint8_t count[kLengthBytes] = {};
    if (sampler->length < kSamplerBytes || !readAt(source, sampler->at + kLoopCountAt, count, kLengthBytes)) {
        return fail("the WAV file's sampler chunk is cut short");
    }
    const Sint64 loops = littleEndian(count, kLengthBytes);
    if (loops > (sampler->length - kSamplerBytes) / kSampleLoopBytes) {
        return fail("the WAV file's sampler chunk counts more loops than it holds");
    }
    sampler->length = kSamplerBytes + loops * kSampleLoopBytes;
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
    std::memcpy(copy + *at, id, kIdBytes);
    putLittleEndian(copy + *at + kIdBytes, length);
    if (!readAt(source, chunk.at, copy + *at + kChunkHeaderBytes, chunk.length)) {
        return fail("the file cannot be read");
    }
    *at += kChunkHeaderBytes + evenLength(length);
    return true;
}

bool writeCopy(SDL_RWops* source, const WavLayout& layout, uint8_t* copy, Sint64 size)
{
    std::memcpy(copy, "RIFF", kIdBytes);
    putLittleEndian(copy + kIdBytes, size - kChunkHeaderBytes);
    std::memcpy(copy + kChunkHeaderBytes, "WAVE", kIdBytes);
    Sint64 at = kSignatureBytes;
    if (!copyChunk(source, "fmt ", layout.format, evenLength(layout.format.length), copy, &at)) {
        return false;
    }
    if (layout.sampler.found()) {
        const Sint64 sampler = at + kChunkHeaderBytes;
        if (!copyChunk(source, "smpl", layout.sampler, layout.sampler.length, copy, &at)) {
            return false;
        }
        // The sampler's own data after the loops is not copied.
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
    SDL_RWops* copy = nullptr;
    if (writeCopy(source, layout, bytes, size)) {
        copy = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    }
    if (copy == nullptr) {
        SDL_free(bytes);
        return nullptr;
    }
    // The bytes go with the copy: SDL2_mixer closes a music's source only when it frees the music.
    copy->close = closeCopy;
    return copy;
}

SDL_RWops* checkedWav(SDL_RWops* source, Sint64 start)
{
    WavLayout layout;
    if (!findChunks(source, start, &layout) || !hasPlayableFormat(source, layout.format) ||
        !hasSoundData(layout.data) || !holdsItsLoops(source, &layout.sampler)) {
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

// Every link of the stream is Vorbis of a playable channel count and rate, as libvorbisfile (the
// library SDL2_mixer decodes with) reads it.
bool isSoundOgg(SDL_RWops* source)
{
    // No close function: the source stays the caller's.
    const ov_callbacks callbacks{readVorbis, seekVorbis, nullptr, tellVorbis};
    OggVorbis_File file{};
    if (ov_open_callbacks(source, &file, nullptr, 0, callbacks) != 0) {
        return fail("not an Ogg Vorbis stream");
    }
    bool playable = true;
    for (long link = 0; link < ov_streams(&file) && playable; ++link) {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        playable = info != nullptr && isPlayableFormat(info->channels, info->rate);
    }
    ov_clear(&file);
    return playable || fail("the Ogg Vorbis stream's channels or sample rate are out of range");
}

bool rewind(SDL_RWops* source, Sint64 start)
{
    return SDL_RWseek(source, start, RW_SEEK_SET) == start || fail("the file cannot be read");
}

// What SDL2_mixer may read for the source, which the caller still holds.
CheckedSoundFile readerFor(SDL_RWops* source)
{
    const Sint64 start = SDL_RWtell(source);
    uint8_t head[kSignatureBytes] = {};
    if (start < 0 || SDL_RWread(source, head, 1, sizeof head) < 4) {
        fail("the file cannot be read");
        return {};
    }
    if (isId(head, "RIFF") && isId(head + 8, "WAVE")) {
        SDL_RWops* copy = checkedWav(source, start);
        return copy != nullptr ? CheckedSoundFile{copy, MUS_WAV} : CheckedSoundFile{};
    }
    if (isId(head, "OggS")) {
        const bool playable = rewind(source, start) && isSoundOgg(source) && rewind(source, start);
        return playable ? CheckedSoundFile{source, MUS_OGG} : CheckedSoundFile{};
    }
    fail("not a WAV or Ogg Vorbis file");
    return {};
}

}  // namespace

CheckedSoundFile checkSoundFile(SDL_RWops* source)
{
    if (source == nullptr) {
        return {};
    }
    const CheckedSoundFile checked = readerFor(source);
    if (checked.source != source) {
        SDL_RWclose(source);
    }
    return checked;
}

}  // namespace gxaudio
