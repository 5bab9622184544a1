#include "engine/extensions/audio/gxOggFileCheck.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/extensions/audio/gxWavWriter.h"

namespace gxaudio {

namespace {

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
            return refuseSound("not an Ogg Vorbis stream");
        }
        for (long link = 0; link < ov_streams(&m_file); ++link) {
            const vorbis_info* info = ov_info(&m_file, static_cast<int>(link));
            if (info == nullptr || !isPlayableFormat(info->channels, info->rate)) {
                return refuseSound("the Ogg Vorbis stream's channels or sample rate are out of range");
            }
        }
        return true;
    }

    OggVorbis_File* get() { return &m_file; }

private:
    OggVorbis_File m_file{};
    bool m_open = false;
};

// An Ogg Vorbis effect is decoded here into a PCM WAV file of 16-bit samples.
constexpr int kDecodedBits = 16;
// ov_read's samples as WAV holds them: little-endian, of two bytes, signed.
constexpr int kVorbisBigEndian = 0;
constexpr int kVorbisWordBytes = 2;
constexpr int kVorbisSigned = 1;
// The bytes of samples one ov_read gives at most.
constexpr int kVorbisReadBytes = 4096;
// The copy's first size; it doubles from there as the samples come.
constexpr Sint64 kFirstDecodedBytes = 64 * 1024;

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
        putPcmWavHeader(m_bytes, kDecodedBits, samples.channels, samples.rate, dataBytes());
        uint8_t* bytes = m_bytes;
        m_bytes = nullptr;
        return sourceOwning(bytes, m_size);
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
            return wav->dataBytes() > 0 || refuseSound("the Ogg Vorbis stream holds no samples");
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
    return SDL_RWseek(source, start, RW_SEEK_SET) == start || refuseSound("the file cannot be read");
}

}  // namespace

// Music is the stream itself, which SDL2_mixer decodes as it plays; an effect the WAV copy of its
// samples, so that SDL2_mixer never decodes an Ogg effect whole (it would size what it decodes in a
// 32-bit int, and hold all of it, however long).
CheckedSoundFile checkedOgg(SDL_RWops* source, Sint64 start, const SoundReader& reader)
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

}  // namespace gxaudio
