// How a WAV file lays out its chunks, and the writing of WAV files in memory for the copies the check
// hands SDL2_mixer in place of a sound file: gxWavFileCheck's copy of the chunks a WAV file plays
// from, gxOggFileCheck's file of an Ogg Vorbis effect's decoded samples. Each copy is read from a
// source that owns its bytes. Internal to the check of sound files (gxSoundFileCheck.h).
#pragma once

#include <SDL.h>

#include <climits>
#include <cstdint>

namespace gxaudio {

// "RIFF", the length of the rest, "WAVE".
constexpr Sint64 kWavSignatureBytes = 12;
// A chunk's header: its id and the length of its data.
constexpr Sint64 kWavIdBytes = 4;
constexpr Sint64 kWavLengthBytes = 4;
constexpr Sint64 kWavChunkHeaderBytes = 8;
// A format chunk: format tag, channels, rate, bytes a second, block align and bits a sample.
constexpr Sint64 kWavFormatBytes = 16;
// A PCM WAV file's header: the signature, a format chunk and the data chunk's header.
constexpr Sint64 kPcmWavHeaderBytes =
    kWavSignatureBytes + kWavChunkHeaderBytes + kWavFormatBytes + kWavChunkHeaderBytes;
// A copy is read through SDL_RWFromConstMem, which takes its size as an int.
constexpr Sint64 kMaxCopyBytes = INT_MAX;

// The WAV format tag of PCM samples.
constexpr uint16_t kWavPcm = 0x0001;

// Writes the value's lowest `size` bytes, the lowest first.
void putLittleEndian(uint8_t* bytes, Sint64 value, int size = kWavLengthBytes);
// Writes a chunk's header: its id and the length of the data it states.
void putChunkHeader(uint8_t* at, const char* id, Sint64 length);
// Writes the signature of a WAV file of `size` bytes: the RIFF chunk holding the rest, of WAVE.
void putSignature(uint8_t* file, Sint64 size);
// Writes the header of a PCM WAV file of samples of the bits, channels and rate given, whose data
// (`dataBytes`) follows it.
void putPcmWavHeader(uint8_t* header, int bits, int channels, int rate, Sint64 dataBytes);

// A source reading the bytes (SDL_malloc'd, at most kMaxCopyBytes), which frees them when closed:
// SDL2_mixer closes a music's source only when it frees the music. Null, the bytes freed, when
// none can be made.
SDL_RWops* sourceOwning(uint8_t* bytes, Sint64 size);

}  // namespace gxaudio
