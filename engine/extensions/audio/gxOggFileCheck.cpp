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

    // Whether the stream is Vorbis, its first link of a playable channel count and rate, and every
    // other link of the same. libvorbisfile finds every link when the file is opened, and decodes
    // no other, so no sample read from the stream is of another format.
    bool isPlayable()
    {
        if (!m_open) {
            return refuseSound("not an Ogg Vorbis stream");
        }
        const vorbis_info* first = ov_info(&m_file, 0);
        if (first == nullptr || !isPlayableFormat(first->channels, first->rate)) {
            return refuseSound("the Ogg Vorbis stream's channels or sample rate are out of range");
        }
        for (long link = 1; link < ov_streams(&m_file); ++link) {
            const vorbis_info* info = ov_info(&m_file, static_cast<int>(link));
            if (info == nullptr || info->channels != first->channels || info->rate != first->rate) {
                SDL_SetError("the Ogg Vorbis stream's link %ld changes its channels or sample rate from %d of %ld Hz",
                    link, first->channels, first->rate);
                return false;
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
// in a buffer that grows with them but never past the header and the most frames given.
class DecodedWav {
public:
    DecodedWav(const SoundFormat& samples, Sint64 longestFrames)
        : m_samples(samples),
          m_frameBytes(Sint64{kDecodedBits / 8} * samples.channels),
          m_longest(kPcmWavHeaderBytes + longestFrames * m_frameBytes)
    {
    }
    ~DecodedWav() { SDL_free(m_bytes); }
    DecodedWav(const DecodedWav&) = delete;
    DecodedWav& operator=(const DecodedWav&) = delete;

    Sint64 frames() const { return dataBytes() / m_frameBytes; }
    Sint64 longestFrames() const { return (m_longest - kPcmWavHeaderBytes) / m_frameBytes; }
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

    // Drops the last frames past a multiple of `frames`.
    void cutToAMultipleOf(Sint64 frames) { m_size -= dataBytes() % (frames * m_frameBytes); }

    // The copy, its header written, which frees its bytes when closed; null when none can be made.
    SDL_RWops* release()
    {
        putPcmWavHeader(m_bytes, kDecodedBits, m_samples.channels, m_samples.rate, dataBytes());
        uint8_t* bytes = m_bytes;
        m_bytes = nullptr;
        return sourceOwning(bytes, m_size);
    }

private:
    Sint64 dataBytes() const { return m_size - kPcmWavHeaderBytes; }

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

    const SoundFormat m_samples;
    const Sint64 m_frameBytes;
    const Sint64 m_longest;
    uint8_t* m_bytes = nullptr;
    Sint64 m_size = kPcmWavHeaderBytes;
    Sint64 m_capacity = 0;
};

// Decodes the stream link after link into the copy, each read 16-bit samples of one link (of the
// first link's channels and rate, see VorbisFile::isPlayable). The samples must fit the copy:
// decoding stops at the first read past it, as neither the granule positions nor the stream's
// length can be trusted to bound what it decodes to.
bool decodeInto(OggVorbis_File* file, int rate, DecodedWav* wav)
{
    char block[kVorbisReadBytes];
    for (;;) {
        const long read =
            ov_read(file, block, sizeof block, kVorbisBigEndian, kVorbisWordBytes, kVorbisSigned, nullptr);
        if (read == 0) {
            return true;
        }
        if (read < 0) {
            SDL_SetError("the Ogg Vorbis stream is damaged (libvorbisfile's error %ld)", read);
            return false;
        }
        if (read > wav->roomLeft()) {
            SDL_SetError("the Ogg Vorbis stream is too long to play as an effect: more than %lld frames at %d Hz "
                         "(%d s, and %lld bytes decoded)",
                static_cast<long long>(wav->longestFrames()), rate, kMaxEffectSeconds,
                static_cast<long long>(kMaxEffectBytes));
            return false;
        }
        if (!wav->append(block, read)) {
            return false;
        }
    }
}

// The samples end in a whole group of frames SDL2_mixer keeps whole (see effectFrameGroup), which
// they must hold one of.
bool holdsWholeFrameGroups(int channels, DecodedWav* wav)
{
    if (wav->frames() == 0) {
        return refuseSound("the Ogg Vorbis stream holds no samples");
    }
    const int group = effectFrameGroup(channels);
    wav->cutToAMultipleOf(group);
    if (wav->frames() == 0) {
        SDL_SetError("the Ogg Vorbis stream holds fewer than %d frames, the fewest an effect of %d channels holds",
            group, channels);
        return false;
    }
    return true;
}

// The copy SDL2_mixer reads in place of an Ogg Vorbis effect (see the header), of no more frames
// than the effect may hold on the device (see longestEffectFrames).
SDL_RWops* decodedOgg(SDL_RWops* source, const SoundFormat& device)
{
    VorbisFile file(source);
    if (!file.isPlayable()) {
        return nullptr;
    }
    const vorbis_info* first = ov_info(file.get(), 0);
    const SoundFormat samples{AUDIO_S16LSB, first->channels, static_cast<int>(first->rate)};
    const Sint64 frameBytes = Sint64{kDecodedBits / 8} * samples.channels;
    DecodedWav wav(samples,
        std::min(longestEffectFrames(samples, device), (kMaxCopyBytes - kPcmWavHeaderBytes) / frameBytes));
    if (!decodeInto(file.get(), samples.rate, &wav) || !holdsWholeFrameGroups(samples.channels, &wav)) {
        return nullptr;
    }
    return wav.release();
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
