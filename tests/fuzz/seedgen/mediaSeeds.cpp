#include "tests/fuzz/seedgen/mediaSeeds.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/extensions/AudioTestSupport.h"
#include "tests/engine/extensions/OggTestSupport.h"
#include "tests/native/desktop/movie/TestMovieWriter.h"
#include "tools/moviegen/Mp4Writer.h"
#include "tools/soundgen/OggVorbisWriter.h"

namespace seedgen {

namespace {

constexpr const char* kSoundTarget = "fuzz_sound";
constexpr const char* kMovieTarget = "fuzz_movie";

void appendLittleEndian(Bytes& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void appendBigEndian(Bytes& bytes, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void appendText(Bytes& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::char_traits<char>::length(text));
}

// A chunk: its four-character id, its size in the file's byte order, the data and the pad byte.
void appendChunk(Bytes& bytes, const char* id, const Bytes& data, bool bigEndian = false)
{
    appendText(bytes, id);
    if (bigEndian) {
        appendBigEndian(bytes, static_cast<uint32_t>(data.size()), 4);
    } else {
        appendLittleEndian(bytes, static_cast<uint32_t>(data.size()), 4);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        bytes.push_back(0);
    }
}

Bytes sineBytes(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(128 + 100 * std::sin(static_cast<double>(i) * 0.3));
    }
    return bytes;
}

struct WavFormat {
    const char* name;
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint16_t blockAlign;
    // The format chunk's extension, its size field included.
    Bytes extension;
    // The sample data: whole blocks.
    Bytes data;
    // Further chunks after the data ("smpl" loops, "LIST" tags).
    Bytes trailer;
};

Bytes wavFile(const WavFormat& format)
{
    Bytes fmt;
    appendLittleEndian(fmt, format.tag, 2);
    appendLittleEndian(fmt, format.channels, 2);
    appendLittleEndian(fmt, format.rate, 4);
    appendLittleEndian(fmt, format.rate * format.blockAlign, 4);
    appendLittleEndian(fmt, format.blockAlign, 2);
    appendLittleEndian(fmt, format.bits, 2);
    fmt.insert(fmt.end(), format.extension.begin(), format.extension.end());
    Bytes body;
    appendText(body, "WAVE");
    appendChunk(body, "fmt ", fmt);
    appendChunk(body, "data", format.data);
    body.insert(body.end(), format.trailer.begin(), format.trailer.end());
    Bytes file;
    appendChunk(file, "RIFF", body);
    return file;
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A loop over the first 100 samples, played for ever (a play count of 0), and a title tag, as a
// music file may carry them.
Bytes loopAndTagChunks()
{
    // The sampler header (36 bytes, its loop count at 28), then the loop: id, kind, start, end,
    // fraction, play count.
    Bytes sampler(36, 0);
    sampler[28] = 1;
    const uint32_t loop[6] = {0, 0, 0, 99, 0, 0};
    for (uint32_t word : loop) {
        appendLittleEndian(sampler, word, 4);
    }
    Bytes info;
    appendText(info, "INFO");
    Bytes title;
    appendText(title, "seed");
    title.push_back(0);
    appendChunk(info, "INAM", title);
    Bytes chunks;
    appendChunk(chunks, "smpl", sampler);
    appendChunk(chunks, "LIST", info);
    return chunks;
}

std::vector<WavFormat> wavFormats()
{
    return {
        {"pcm8-stereo.wav", 1, 2, 11025, 8, 2, {}, sineBytes(400), {}},
        {"pcm16.wav", 1, 1, 22050, 16, 2, {}, sineBytes(400), {}},
        {"pcm24-stereo.wav", 1, 2, 8000, 24, 6, {}, sineBytes(600), {}},
        {"pcm32.wav", 1, 1, 8000, 32, 4, {}, sineBytes(400), {}},
        {"float32-stereo.wav", 3, 2, 8000, 32, 8, {}, Bytes(400, 0), {}},
        {"alaw.wav", 6, 1, 8000, 8, 1, {}, sineBytes(300), {}},
        {"mulaw.wav", 7, 1, 8000, 8, 1, {}, sineBytes(300), {}},
        {"ima-adpcm.wav", 0x11, 1, 8000, 4, gx::test::kAdpcmBlock, bytesOf(gx::test::imaAdpcmExtension()),
            bytesOf(gx::test::imaAdpcmBlock()), {}},
        {"ms-adpcm.wav", 2, 1, 8000, 4, gx::test::kAdpcmBlock, bytesOf(gx::test::msAdpcmExtension()),
            bytesOf(gx::test::msAdpcmBlock()), {}},
        {"extensible-stereo.wav", 0xFFFE, 2, 8000, 16, 4, bytesOf(gx::test::extensibleExtension(1, 16)),
            sineBytes(400), {}},
        {"pcm16-loop-tags.wav", 1, 1, 8000, 16, 2, {}, sineBytes(400), loopAndTagChunks()},
        // Effects are cut to groups of frames of 3 channels (4 of them) that SDL2_mixer keeps whole.
        {"pcm16-3-channels.wav", 1, 3, 22050, 16, 6, {}, sineBytes(6 * 9), {}},
    };
}

std::vector<float> tone(int sampleRate, double seconds)
{
    std::vector<float> samples(static_cast<size_t>(sampleRate * seconds));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(0.5 * std::sin(static_cast<double>(i) * 0.05));
    }
    return samples;
}

// WAV files whose chunks SDL2_mixer's music reader once read past a list it had read: the audio
// tests' files of a list hidden from RIFF's walk by a chunk of odd length, of a list whose names
// overlap, and of chunks of odd length among lists.
void writeCraftedWavSeeds(SeedCorpus& corpus)
{
    const std::string tone = gx::test::squareWaveWav(0.1f);
    corpus.add(kSoundTarget, "wav-hidden-list.wav", gx::test::wavHidingAList(tone));
    corpus.add(kSoundTarget, "wav-overlapping-names.wav",
        gx::test::wavWithChunk(tone, "LIST", gx::test::listOfOverlappingNames()));
    corpus.add(kSoundTarget, "wav-odd-chunks.wav", gx::test::wavAmongOddChunks(tone));
}

// WAV files of samples SDL2_mixer's music reader decoded out of bounds or stopped on, for the fuzzer
// to start from: 64-bit float, plain and extensible (refused), data ending in part of a frame,
// shorter and longer than a read, and samplers of more loops than are kept and of loops in 24-bit
// samples (refused as music).
void writeWavFormatSeeds(SeedCorpus& corpus)
{
    using namespace gx::test;
    const std::string doubles = waveBytes(8 * 600);
    corpus.add(kSoundTarget, "float64.wav", wavOf(wavFormat(kWavFloat, 1, 44100, 64, 8), doubles));
    corpus.add(kSoundTarget, "float64-extensible.wav",
        wavOf(wavFormat(kWavExtensible, 2, 48000, 64, 16, extensibleExtension(kWavFloat, 64)), doubles));
    const std::string stereo16 = wavFormat(kWavPcm, 2, 22050, 16, 4);
    corpus.add(kSoundTarget, "part-frame-short.wav", wavOf(stereo16, waveBytes(4 * 100 + 2)));
    corpus.add(kSoundTarget, "part-frame-long.wav", wavOf(stereo16, waveBytes(4 * 4096 + 3)));
    corpus.add(kSoundTarget, "many-loops.wav", wavWithLoops(stereo16, 20, waveBytes(4 * 400)));
    const std::string mono24 = wavFormat(kWavPcm, 1, 22050, 24, 3);
    corpus.add(kSoundTarget, "pcm24-loops.wav", wavWithLoops(mono24, 1, waveBytes(3 * 400)));
}

// A link of an Ogg Vorbis file: the tone at its rate on each of its channels, with the comments
// given (a player's loop points), its header stating another rate when one is given.
struct OggLink {
    int rate;
    int channels;
    double seconds;
    std::vector<std::string> comments;
    uint32_t statedRate = 0;
};

// Appends the link to `ogg`, its stream numbered `serial`.
bool appendOggLink(SeedCorpus& corpus, const OggLink& link, uint32_t serial, Bytes* ogg)
{
    soundgen::VorbisSettings settings;
    settings.sampleRate = link.rate;
    settings.channels = link.channels;
    // The lowest quality: the smallest files, and the packet sizes with which SDL2_mixer's music
    // reader read past its buffer where stereo turned mono.
    settings.quality = -0.1f;
    settings.serial = serial;
    settings.title = "seed";
    settings.comments = link.comments;
    Bytes bytes;
    std::string error;
    if (!soundgen::OggVorbisWriter::encode(tone(link.rate, link.seconds), settings, &bytes, &error)) {
        corpus.fail("Ogg Vorbis: " + error);
        return false;
    }
    if (link.statedRate > 0) {
        const std::string stated = gx::test::oggWithIdentification(std::string(bytes.begin(), bytes.end()),
            static_cast<uint8_t>(link.channels), link.statedRate);
        bytes.assign(stated.begin(), stated.end());
    }
    ogg->insert(ogg->end(), bytes.begin(), bytes.end());
    return true;
}

// Files of one link and chained files, which fuzz_sound plays to their end: links that keep the
// first one's channels and rate, links that change them (refused, as SDL2_mixer's music reader read
// past its buffer where stereo turned mono), loops a player's comments state (within a link and
// from the second link back into the first), an effect of 6 channels (cut to groups of 4
// frames), and one of 8 channels stating 384 kHz, refused as an effect once its samples pass the
// bytes an effect may take (240,000 frames), however short it would be at that rate.
void writeOggSeeds(SeedCorpus& corpus)
{
    struct OggSeed {
        const char* name;
        std::vector<OggLink> links;
    };
    const OggSeed seeds[] = {
        {"vorbis.ogg", {{22050, 1, 0.1, {}}}},
        {"vorbis-links.ogg", {{22050, 1, 0.1, {}}, {22050, 1, 0.1, {}}}},
        {"vorbis-links-stereo.ogg", {{22050, 2, 0.1, {}}, {22050, 2, 0.1, {}}}},
        {"vorbis-links-of-two-rates.ogg", {{22050, 1, 0.1, {}}, {11025, 1, 0.1, {}}}},
        // Where SDL2_mixer read up to 2,048 bytes past its buffer.
        {"vorbis-links-stereo-then-mono.ogg", {{44100, 2, 0.3, {}}, {44100, 1, 0.5, {}}}},
        {"vorbis-loop.ogg", {{22050, 1, 0.1, {"LOOPSTART=500", "LOOPLENGTH=1000"}}}},
        {"vorbis-links-loop.ogg", {{22050, 2, 0.1, {"LOOPSTART=1000", "LOOPEND=3500"}}, {22050, 2, 0.1, {}}}},
        {"vorbis-6-channels.ogg", {{44100, 6, 0.1, {}}}},
        {"vorbis-8-channels-stating-384k.ogg", {{44100, 8, 5.5, {}, 384000}}},
    };
    for (const OggSeed& seed : seeds) {
        Bytes ogg;
        uint32_t serial = 1;
        for (const OggLink& link : seed.links) {
            if (!appendOggLink(corpus, link, serial++, &ogg)) {
                return;
            }
        }
        corpus.add(kSoundTarget, seed.name, ogg);
    }
}

struct MovieSeed {
    const char* name;
    moviegen::VideoSettings video;
    int frames;
    // 0 for a silent movie.
    int soundRate;
};

void writeMovie(SeedCorpus& corpus, const MovieSeed& seed)
{
    const std::string path = (corpus.directoryOf(kMovieTarget) / seed.name).string();
    const std::vector<float> sound = seed.soundRate > 0 ? tone(seed.soundRate, 0.2) : std::vector<float>();
    moviegen::Mp4Writer writer;
    std::string error;
    bool written = writer.open(path, seed.video, sound, seed.soundRate > 0 ? seed.soundRate : 22050, &error);
    const auto size = static_cast<size_t>(seed.video.width) * static_cast<size_t>(seed.video.height) * 4;
    for (int frame = 0; written && frame < seed.frames; ++frame) {
        Bytes rgba(size);
        for (size_t i = 0; i < size; ++i) {
            rgba[i] = static_cast<uint8_t>(i * 3 + static_cast<size_t>(frame) * 50);
        }
        written = writer.writeFrame(rgba.data(), false, &error);
    }
    if (!written || !writer.finish(&error)) {
        corpus.fail(std::string("movie ") + seed.name + ": " + error);
    }
}

}  // namespace

void writeSoundSeeds(SeedCorpus& corpus)
{
    for (const WavFormat& format : wavFormats()) {
        corpus.add(kSoundTarget, format.name, wavFile(format));
    }
    writeCraftedWavSeeds(corpus);
    writeWavFormatSeeds(corpus);
    writeOggSeeds(corpus);
}

void writeMovieSeeds(SeedCorpus& corpus)
{
    // Widths that are no multiple of libswscale's groups of 16 pixels as well as those that are.
    const MovieSeed seeds[] = {
        {"sound.mp4", {32, 32, 10}, 3, 22050},
        {"silent.mp4", {16, 16, 5}, 2, 0},
        {"narrow.mp4", {2, 16, 10}, 3, 0},
        {"odd-width.mp4", {17, 10, 10}, 3, 22050},
    };
    for (const MovieSeed& seed : seeds) {
        writeMovie(corpus, seed);
    }
    // A stream whose pictures change their size, so they are scaled to the first one's: at 2x3 only
    // libswscale's scaling, not its plain conversion, writes whole groups of pixels past a row's end.
    desktop::test::TestMovie changing;
    changing.width = 2;
    changing.height = 3;
    changing.frames = 4;
    changing.sizeChangesAt = 2;
    changing.laterWidth = 7;
    changing.laterHeight = 6;
    changing.colourOf = [](int frame) { return gx::gxColor3B{static_cast<uint8_t>(60 * frame), 90, 200}; };
    const std::string path = (corpus.directoryOf(kMovieTarget) / "size-change.mp4").string();
    if (!desktop::test::writeTestMovie(path, changing)) {
        corpus.fail("movie size-change.mp4");
    }
}

}  // namespace seedgen
