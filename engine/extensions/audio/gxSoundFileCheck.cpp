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
// A list's kind, and a text chunk's id and length, each four bytes.
constexpr Sint64 kIdBytes = 4;
constexpr Sint64 kLengthBytes = 4;
// The texts SDL2_mixer's music reader copies out of a list of "INFO" texts: title, artist, album,
// copyright.
constexpr const char* kCopiedTextIds[] = {"INAM", "IART", "IALB", "BCPR"};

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

bool isCopiedTextId(const uint8_t* id)
{
    for (const char* copied : kCopiedTextIds) {
        if (std::memcmp(id, copied, kIdBytes) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the text chunks of an "INFO" list of that length at `at` (its data), walked as RIFF lays
// them out, lie inside it: each text's header, its stated length and at least one byte of it, then
// the next one after the padding of a text of odd length (the last one's may be left out).
bool holdsItsTextChunks(SDL_RWops* source, Sint64 at, Sint64 length)
{
    Sint64 text = kIdBytes;
    while (text < length) {
        uint8_t header[kChunkHeaderBytes] = {};
        if (length - text < kChunkHeaderBytes || !readAt(source, at + text, header, kChunkHeaderBytes)) {
            return false;
        }
        const Sint64 textLength = littleEndian(header + kIdBytes, kLengthBytes);
        const Sint64 room = length - text - kChunkHeaderBytes;
        if (room < 1 || textLength > room) {
            return false;
        }
        text += kChunkHeaderBytes + textLength + (textLength & 1);
    }
    return true;
}

// Whether SDL2_mixer's music reader stays inside an "INFO" list of that length at `at` (its data)
// whose last byte is zero. It reads the list into a buffer of that length and looks for the name of
// a text it copies at every byte but the last four, not only where a text chunk starts: a comment
// may hold one. After a name it reads the four bytes of the length, whether the list holds them or
// not; a length more than the whole list it takes for no text and looks on from the next byte.
// Otherwise it copies the text, measured up to its zero byte (the list's last byte at the latest,
// if the text starts inside), and looks on right after the stated length, without the padding of a
// text of odd length. So a name too near the end for its length, or for one byte of text after
// it, was read past the list.
bool keepsTheMixerInside(SDL_RWops* source, Sint64 at, Sint64 length)
{
    Sint64 text = kIdBytes;
    while (length - text > kIdBytes) {
        uint8_t id[kIdBytes] = {};
        if (!readAt(source, at + text, id, kIdBytes)) {
            return false;
        }
        if (!isCopiedTextId(id)) {
            ++text;
            continue;
        }
        // The name's length is read whether the list holds it or not.
        uint8_t size[kLengthBytes] = {};
        if (length - text < kChunkHeaderBytes || !readAt(source, at + text + kIdBytes, size, kLengthBytes)) {
            return false;
        }
        const Sint64 textLength = littleEndian(size, kLengthBytes);
        if (textLength > length) {
            ++text;
            continue;
        }
        // A text starting past the list would be measured there.
        if (length - text == kChunkHeaderBytes) {
            return false;
        }
        text += kChunkHeaderBytes + textLength;
    }
    return true;
}

// Whether a "LIST" chunk of that length at `at` (its data) keeps its texts inside: it is long
// enough for its kind, which SDL2_mixer compares whatever the length, and a list of "INFO" texts
// ends a text with its last byte, holds its text chunks whole, and keeps SDL2_mixer's own walk of it
// inside. Our walk and SDL2_mixer's part ways after a text of odd length and at a name inside a
// text, so a list is played only if neither walk leaves it.
bool keepsItsTexts(SDL_RWops* source, Sint64 at, Sint64 length)
{
    uint8_t kind[kIdBytes] = {};
    if (length < kIdBytes || !readAt(source, at, kind, kIdBytes)) {
        return false;
    }
    if (std::memcmp(kind, "INFO", kIdBytes) != 0 || length == kIdBytes) {
        return true;
    }
    uint8_t last = 0;
    if (!readAt(source, at + length - 1, &last, 1) || last != 0) {
        return false;
    }
    return holdsItsTextChunks(source, at, length) && keepsTheMixerInside(source, at, length);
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
