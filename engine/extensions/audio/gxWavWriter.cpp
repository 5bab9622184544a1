/*
 * Writes WAV headers into buffers the caller provides and wraps finished bytes in an SDL source
 * that frees them on close. No function here checks the room left in a buffer, so it must be large
 * enough beforehand.
 */
#include "engine/extensions/audio/gxWavWriter.h"

#include <cstring>

namespace gxaudio {

namespace {

// Writes the fields of a chunk one after another, as the format lays them out.
struct FieldWriter {
    uint8_t* at;

    void field(Sint64 value, int size)
    {
        putLittleEndian(at, value, size);
        at += size;
    }
};

int closeOwnedBytes(SDL_RWops* source)
{
    // SDL's own close for a memory source frees only the SDL_RWops, so the bytes go first, while
    // their address can still be read from it.
    SDL_free(source->hidden.mem.base);
    SDL_FreeRW(source);
    return 0;
}

}  // namespace

void putLittleEndian(uint8_t* bytes, Sint64 value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void putChunkHeader(uint8_t* at, const char* id, Sint64 length)
{
    std::memcpy(at, id, kWavIdBytes);
    putLittleEndian(at + kWavIdBytes, length);
}

void putSignature(uint8_t* file, Sint64 size)
{
    putChunkHeader(file, "RIFF", size - kWavChunkHeaderBytes);
    std::memcpy(file + kWavChunkHeaderBytes, "WAVE", kWavIdBytes);
}

void putPcmWavHeader(uint8_t* header, int bits, int channels, int rate, Sint64 dataBytes)
{
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, so 44100 Hz states 176400 bytes a second.
    const int frameBytes = channels * bits / 8;
    putSignature(header, kPcmWavHeaderBytes + dataBytes);
    uint8_t* format = header + kWavSignatureBytes;
    putChunkHeader(format, "fmt ", kWavFormatBytes);
    FieldWriter out{format + kWavChunkHeaderBytes};
    out.field(kWavPcm, 2);
    out.field(channels, 2);
    out.field(rate, 4);
    out.field(static_cast<Sint64>(rate) * frameBytes, 4);
    out.field(frameBytes, 2);
    out.field(bits, 2);
    // The six fields end at byte 36, leaving out.at where the last 8 of the 44 header bytes go.
    putChunkHeader(out.at, "data", dataBytes);
}

SDL_RWops* sourceOwning(uint8_t* bytes, Sint64 size)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (source == nullptr) {
        SDL_free(bytes);
        return nullptr;
    }
    source->close = closeOwnedBytes;
    return source;
}

}  // namespace gxaudio
