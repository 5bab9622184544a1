/*
 * Decodes a whole Ogg Vorbis stream from memory into float samples, keeping the first channel. The
 * file variant loads all bytes and passes them on; libvorbisfile then pulls them through
 * `readBytes`, which moves a position through the caller's vector.
 */
#include "tests/support/OggVorbisDecoding.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gx::test {

namespace {

struct ByteSource {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// Follows fread: it returns whole items, fewer near the end and 0 once the bytes run out, which
// vorbisfile takes as the end. With 10 bytes left, a request for 4096 items of size 1 returns 10.
size_t readBytes(void* target, size_t size, size_t count, void* source)
{
    auto* from = static_cast<ByteSource*>(source);
    const size_t wanted = size * count;
    const size_t taken = std::min(wanted, from->bytes->size() - from->position);
    std::memcpy(target, from->bytes->data() + from->position, taken);
    from->position += taken;
    return size == 0 ? 0 : taken / size;
}

}  // namespace

bool decodeOggVorbis(const std::vector<uint8_t>& bytes, DecodedSound* out)
{
    ByteSource source{&bytes, 0};
    // Unseekable: vorbisfile then reads the stream once from the start, as a player would.
    const ov_callbacks callbacks{readBytes, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    // On failure `out` is left as it was.
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out->sampleRate = static_cast<int>(info->rate);
    out->channels = info->channels;
    out->samples.clear();
    int section = 0;
    bool intact = true;
    for (;;) {
        float** channels = nullptr;
        // `count` is per channel and at most 4096. The buffers belong to the library and last only
        // until the next call, so they are copied at once.
        const long count = ov_read_float(&file, &channels, 4096, &section);
        if (count == 0) {
            break;
        }
        // A gap or damaged data. Decoding stops with false, but the samples read so far stay in
        // `out`.
        if (count < 0) {
            intact = false;
            break;
        }
        out->samples.insert(out->samples.end(), channels[0], channels[0] + count);
    }
    ov_clear(&file);
    return intact;
}

bool decodeOggVorbisFile(const std::string& path, DecodedSound* out)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    return decodeOggVorbis(bytes, out);
}

}  // namespace gx::test
