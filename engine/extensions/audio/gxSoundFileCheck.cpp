#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>

namespace gxaudio {

namespace {

constexpr Sint64 kSignatureBytes = 12;
constexpr Sint64 kChunkHeaderBytes = 8;
// A format chunk's fields up to the sample rate: format tag, channels, rate.
constexpr Sint64 kFormatBytes = 8;
// A sampler chunk: nine 32-bit fields, the eighth the number of loops, then the loops.
constexpr Sint64 kSamplerBytes = 36;
constexpr Sint64 kLoopCountAt = 28;
constexpr Sint64 kSampleLoopBytes = 24;

uint32_t littleEndian(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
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

// Whether a sampler chunk of that length at `at` (its data) holds the loops it counts: SDL2_mixer's
// music reader reads as many loops as the count says, wherever they end.
bool holdsItsLoops(SDL_RWops* source, Sint64 at, Sint64 length)
{
    uint8_t count[4] = {};
    if (length < kSamplerBytes || !readAt(source, at + kLoopCountAt, count, sizeof count)) {
        return false;
    }
    return littleEndian(count, 4) <= (length - kSamplerBytes) / kSampleLoopBytes;
}

// Whether a "LIST" chunk of that length at `at` (its data) keeps its texts inside: it is long
// enough for its kind, and a list of "INFO" texts is made of whole text chunks (the last one's
// padding may be left out) whose last byte ends a text. SDL2_mixer compares the kind and walks the
// texts in a buffer of the list's stated length, measuring each text up to its zero byte, so a
// shorter list, a text chunk cut short, a text with no zero byte before the end and an empty text
// ending the list (measured from the byte past it) were read past it.
bool keepsItsTexts(SDL_RWops* source, Sint64 at, Sint64 length)
{
    constexpr Sint64 kKindBytes = 4;
    uint8_t kind[kKindBytes] = {};
    if (length < kKindBytes || !readAt(source, at, kind, kKindBytes)) {
        return false;
    }
    if (std::memcmp(kind, "INFO", 4) != 0 || length == kKindBytes) {
        return true;
    }
    uint8_t last = 0;
    if (!readAt(source, at + length - 1, &last, 1) || last != 0) {
        return false;
    }
    Sint64 text = kKindBytes;
    while (text < length) {
        uint8_t header[kChunkHeaderBytes] = {};
        if (length - text < kChunkHeaderBytes || !readAt(source, at + text, header, kChunkHeaderBytes)) {
            return false;
        }
        const Sint64 textLength = littleEndian(header + 4, 4);
        const Sint64 room = length - text - kChunkHeaderBytes;
        if (room < 1 || textLength > room) {
            return false;
        }
        text += kChunkHeaderBytes + textLength + (textLength & 1);
    }
    return true;
}

// Every chunk lies inside the file (a few bytes of padding may follow the last), every format
// chunk states a playable channel count and rate, every sampler chunk holds its loops, and every
// list of texts keeps them inside.
bool isSoundWav(SDL_RWops* source, Sint64 start)
{
    const Sint64 end = SDL_RWsize(source);
    if (end < 0) {
        return fail("the file cannot be read");
    }
    bool formatFound = false;
    Sint64 at = start + kSignatureBytes;
    while (end - at >= kChunkHeaderBytes) {
        uint8_t header[kChunkHeaderBytes] = {};
        if (!readAt(source, at, header, kChunkHeaderBytes)) {
            return fail("the file cannot be read");
        }
        const Sint64 length = littleEndian(header + 4, 4);
        if (length > end - at - kChunkHeaderBytes) {
            return fail("a chunk of the WAV file runs past its end");
        }
        if (std::memcmp(header, "fmt ", 4) == 0) {
            uint8_t format[kFormatBytes] = {};
            if (length < kFormatBytes || !readAt(source, at + kChunkHeaderBytes, format, kFormatBytes)) {
                return fail("the WAV file's format chunk is cut short");
            }
            if (!isPlayableFormat(littleEndian(format + 2, 2), littleEndian(format + 4, 4))) {
                return fail("the WAV file's channels or sample rate are out of range");
            }
            formatFound = true;
        }
        if (std::memcmp(header, "smpl", 4) == 0 && !holdsItsLoops(source, at + kChunkHeaderBytes, length)) {
            return fail("the WAV file's sampler chunk counts more loops than it holds");
        }
        if (std::memcmp(header, "LIST", 4) == 0 && !keepsItsTexts(source, at + kChunkHeaderBytes, length)) {
            return fail("a text of the WAV file's list runs past the list");
        }
        // Chunks start on even offsets.
        at += kChunkHeaderBytes + length + (length & 1);
    }
    return formatFound || fail("the WAV file has no format chunk");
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

}  // namespace

Mix_MusicType checkSoundFile(SDL_RWops* source)
{
    const Sint64 start = SDL_RWtell(source);
    uint8_t head[kSignatureBytes] = {};
    if (start < 0 || SDL_RWread(source, head, 1, sizeof head) < 4) {
        fail("the file cannot be read");
        return MUS_NONE;
    }
    Mix_MusicType type = MUS_NONE;
    bool sound = false;
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        type = MUS_WAV;
        sound = isSoundWav(source, start);
    } else if (std::memcmp(head, "OggS", 4) == 0 && SDL_RWseek(source, start, RW_SEEK_SET) == start) {
        type = MUS_OGG;
        sound = isSoundOgg(source);
    } else {
        fail("not a WAV or Ogg Vorbis file");
    }
    if (!sound) {
        return MUS_NONE;
    }
    if (SDL_RWseek(source, start, RW_SEEK_SET) != start) {
        fail("the file cannot be read");
        return MUS_NONE;
    }
    return type;
}

}  // namespace gxaudio
