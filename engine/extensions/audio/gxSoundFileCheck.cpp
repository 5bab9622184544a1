/*
 * Tells a sound file's format by its first bytes, passes it to the matching WAV or Ogg check, and
 * settles who closes the source. Both entry points meet in checkFor, which differs for them only
 * in the SoundReader it carries. The rest are the limits both format checks share: channel and
 * rate ranges, frame groups and the largest effect a device conversion allows. Nothing is kept
 * between calls except SDL's error text.
 */
#include "engine/extensions/audio/gxSoundFileCheck.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "engine/extensions/audio/gxOggFileCheck.h"
#include "engine/extensions/audio/gxSoundReader.h"
#include "engine/extensions/audio/gxWavFileCheck.h"

namespace gxaudio {

namespace {

// The first bytes that tell the formats apart: "RIFF", a length, "WAVE"; "OggS".
constexpr size_t kHeadBytes = 12;
constexpr size_t kIdBytes = 4;
constexpr size_t kWaveIdAt = 8;

bool isId(const uint8_t* bytes, const char* id)
{
    return std::memcmp(bytes, id, kIdBytes) == 0;
}

// What SDL2_mixer may read for the source, which the caller still holds.
CheckedSoundFile readerFor(SDL_RWops* source, const SoundReader& reader)
{
    const Sint64 start = SDL_RWtell(source);
    uint8_t head[kHeadBytes] = {};
    // Four bytes are enough to go on, as the zeros left in a shorter head match neither id.
    if (start < 0 || SDL_RWread(source, head, 1, sizeof head) < kIdBytes) {
        refuseSound("the file cannot be read");
        return {};
    }
    if (isId(head, "RIFF") && isId(head + kWaveIdAt, "WAVE")) {
        SDL_RWops* copy = checkedWav(source, start, reader);
        return copy != nullptr ? CheckedSoundFile{copy, MUS_WAV} : CheckedSoundFile{};
    }
    if (isId(head, "OggS")) {
        return checkedOgg(source, start, reader);
    }
    refuseSound("not a WAV or Ogg Vorbis file");
    return {};
}

// Hands SDL2_mixer what it may read for the source, and closes the source when that is not the
// source itself.
CheckedSoundFile checkFor(SDL_RWops* source, const SoundReader& reader)
{
    if (source == nullptr) {
        return {};
    }
    const CheckedSoundFile checked = readerFor(source, reader);
    // A refusal holds a null source, so it closes the file too.
    if (checked.source != source) {
        SDL_RWclose(source);
    }
    return checked;
}

}  // namespace

bool isPlayableFormat(long channels, long rate)
{
    return channels >= 1 && channels <= kMaxSoundChannels && rate >= kMinSoundRate && rate <= kMaxSoundRate;
}

int effectFrameGroup(int channels)
{
    int power = 1;
    while (power < channels) {
        power *= 2;
    }
    // For 6 channels power is 8 and the common divisor 2, giving 4 frames. Below 1 channel power
    // stays 1, so the result is 1.
    return power / std::gcd(power, channels);
}

Sint64 longestEffectFrames(const SoundFormat& decoded, const SoundFormat& device)
{
    const Sint64 frameBytes = SDL_AUDIO_BITSIZE(decoded.format) / 8 * decoded.channels;
    // A default SoundFormat has no bits or channels; this keeps the division below from dividing
    // by zero.
    if (frameBytes < 1) {
        return 0;
    }
    const Sint64 bytes = std::min(kMaxEffectBytes, longestEffectBytes(decoded, device));
    const Sint64 frames = std::min(Sint64{kMaxEffectSeconds} * decoded.rate, bytes / frameBytes);
    // With 7 channels of 16 bits at 48000 Hz, 3,840,000 / 14 gives 274285 frames, cut to 274280,
    // unless the conversion allows less.
    return frames - frames % effectFrameGroup(decoded.channels);
}

bool refuseSound(const char* problem)
{
    SDL_SetError("%s", problem);
    return false;
}

CheckedSoundFile checkMusicFile(SDL_RWops* source)
{
    return checkFor(source, SoundReader{true, {}});
}

CheckedSoundFile checkEffectFile(SDL_RWops* source, const SoundFormat& device)
{
    return checkFor(source, SoundReader{false, device});
}

Sint64 longestEffectBytes(const SoundFormat& decoded, const SoundFormat& device)
{
    constexpr int kMaxChannels = UINT8_MAX;
    // Checked before the casts to Uint8, which would turn 258 channels into 2.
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
