// The movie decoder on its own: the kinds of file it reads (only what the game's movie is made of,
// whatever the file is called, and only bytes that begin as an MP4 file does reach libav), a movie
// held in memory decoding exactly as its file does, and every pixel of pictures of any size, also
// after the stream changes its size.
#include "native/desktop/movie/MovieDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "native/desktop/movie/LibavLibrary.h"

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/native/desktop/movie/TestMovieWriter.h"

namespace desktop::test {
namespace {

constexpr gx::gxColor3B kColours[] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}};
// A bound for a decoder that hangs, far above what a few small frames take.
constexpr auto kPatience = std::chrono::seconds(60);

TestMovie threeColours()
{
    TestMovie movie;
    movie.width = 32;
    movie.height = 16;
    movie.frames = 6;
    movie.colourOf = [](int frame) { return kColours[frame / 2]; };
    return movie;
}

// What a decoder gave: its final state, and every frame (kept whole when asked) or its first pixel.
struct Decoded {
    MovieDecoder::State state = MovieDecoder::State::kOpening;
    std::vector<std::vector<uint8_t>> firstPixels;
    std::vector<std::vector<uint8_t>> wholeFrames;
};

// Takes every frame, each at a playing time just after its own start and before the next one's,
// so no frame is passed over.
Decoded decodeAll(MovieDecoder& decoder, int framesPerSecond, bool keepWholeFrames = false)
{
    Decoded decoded;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::vector<uint8_t> pixels;
    while (decoder.state() != MovieDecoder::State::kFailed && !decoder.exhausted() &&
           std::chrono::steady_clock::now() < deadline) {
        const double time = (static_cast<double>(decoded.firstPixels.size()) + 0.1) / framesPerSecond;
        if (decoder.takeFrame(time, &pixels)) {
            decoded.firstPixels.emplace_back(pixels.begin(), pixels.begin() + 4);
            if (keepWholeFrames) {
                decoded.wholeFrames.push_back(pixels);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    decoded.state = decoder.state();
    return decoded;
}

// Where the frame (width x height RGBA) first differs from the colour by more than the encoding's
// loss, or is not opaque, as "x,y"; empty when every pixel has the colour.
std::string firstPixelUnlike(const std::vector<uint8_t>& frame, int width, int height, const gx::gxColor3B& colour)
{
    constexpr int kTolerance = 12;
    if (frame.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return "the frame is " + std::to_string(frame.size()) + " bytes";
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
            if (std::abs(pixel[0] - colour.r) > kTolerance || std::abs(pixel[1] - colour.g) > kTolerance ||
                std::abs(pixel[2] - colour.b) > kTolerance || pixel[3] != 255) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(MovieDecoderTest, OnlyMp4FilesOfMpeg4VideoArePlayed)
{
    const struct {
        const char* what;
        const char* container;
        AVCodecID videoCodec;
        bool plays;
    } cases[] = {
        {"MP4 of MPEG-4 video, as the game's movie", "mp4", AV_CODEC_ID_MPEG4, true},
        {"Matroska of MPEG-4 video", "matroska", AV_CODEC_ID_MPEG4, false},
        {"AVI of MPEG-4 video", "avi", AV_CODEC_ID_MPEG4, false},
        {"MP4 of MPEG-2 video", "mp4", AV_CODEC_ID_MPEG2VIDEO, false},
    };
    gx::test::TemporaryDirectory directory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestMovie spec = threeColours();
        spec.container = c.container;
        spec.videoCodec = c.videoCodec;
        // Named as the game names its movie, whatever it holds.
        const std::string path = directory.path() + "gacha.mp4";
        ASSERT_TRUE(writeTestMovie(path, spec));
        MovieDecoder decoder(path, MovieDecoder::SoundFormat());
        const Decoded decoded = decodeAll(decoder, spec.framesPerSecond);
        if (c.plays) {
            EXPECT_EQ(decoded.state, MovieDecoder::State::kReady);
            EXPECT_FALSE(decoded.firstPixels.empty());
        } else {
            EXPECT_EQ(decoded.state, MovieDecoder::State::kFailed);
            EXPECT_TRUE(decoded.firstPixels.empty());
            EXPECT_FALSE(decoder.problem().empty());
        }
    }
}

// libav's own log lines while it lives: it tells at its debug level when it guessed a file's kind
// by showing the bytes to its demuxers.
class LibavLog {
public:
    LibavLog()
    {
        // Loaded first, so that the quiet level the decoder sets once is not set over this one.
        EXPECT_NE(libav::LibavLibrary::get(), nullptr) << libav::LibavLibrary::loadProblem();
        lines().clear();
        av_log_set_callback(keep);
        av_log_set_level(AV_LOG_DEBUG);
    }
    ~LibavLog()
    {
        av_log_set_level(AV_LOG_QUIET);
        av_log_set_callback(av_log_default_callback);
    }
    LibavLog(const LibavLog&) = delete;
    LibavLog& operator=(const LibavLog&) = delete;

    // The lines so far that hold the text.
    std::vector<std::string> linesWith(const std::string& text) const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        std::vector<std::string> found;
        for (const std::string& line : lines()) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex kept;
        return kept;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> kept;
        return kept;
    }
    static void keep(void* /*context*/, int level, const char* format, va_list arguments)
    {
        if (level > av_log_get_level()) {
            return;
        }
        char line[1024];
        std::vsnprintf(line, sizeof line, format, arguments);
        const std::lock_guard<std::mutex> lock(mutex());
        lines().emplace_back(line);
    }
};

// The first box of an MP4 file, its file type: 16 bytes, major brand "isom", minor version 0.
const std::vector<uint8_t> kFileTypeBox = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0};

std::vector<uint8_t> joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(MovieDecoderTest, OnlyTheDemuxerOfTheGamesMovieReadsTheBytes)
{
    gx::test::TemporaryDirectory directory;
    const std::string moviePath = directory.path() + "gacha.mp4";
    ASSERT_TRUE(writeTestMovie(moviePath, threeColours()));
    TestMovie foreign = threeColours();
    foreign.container = "matroska";
    const std::string foreignPath = directory.path() + "foreign.mp4";
    ASSERT_TRUE(writeTestMovie(foreignPath, foreign));

    const LibavLog log;
    MovieDecoder fromFile(moviePath, MovieDecoder::SoundFormat());
    EXPECT_EQ(decodeAll(fromFile, 10).state, MovieDecoder::State::kReady);
    MovieDecoder fromMemory(readBytes(moviePath), MovieDecoder::SoundFormat());
    EXPECT_EQ(decodeAll(fromMemory, 10).state, MovieDecoder::State::kReady);
    // Behind a file type box, so that they reach libav.
    MovieDecoder foreignFromMemory(joined(kFileTypeBox, readBytes(foreignPath)), MovieDecoder::SoundFormat());
    EXPECT_EQ(decodeAll(foreignFromMemory, 10).state, MovieDecoder::State::kFailed);
    // A guess would have had every demuxer of libav read the bytes first.
    EXPECT_EQ(log.linesWith("probed"), std::vector<std::string>());
    // The Matroska bytes were read, and refused, by the MP4 demuxer alone.
    EXPECT_FALSE(log.linesWith("moov atom not found").empty());
}

// libav reads an ID3v2 tag at the start of the bytes before the demuxer named sees them, whatever
// demuxer that is, and the game's movie behind one played. A movie begins with its file type box
// ("ftyp", of 16 bytes or more, within the file): bytes that begin otherwise are refused with the
// reason, from a file as from memory, before libav reads any of them (it logs nothing at its debug
// level, where it tells the major brand of the game's movie's file type box).
TEST(MovieDecoderTest, BytesThatDoNotBeginWithAFileTypeBoxAreRefusedBeforeLibavReadsThem)
{
    const std::vector<uint8_t> game = readBytes(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/gacha.mp4");
    ASSERT_GT(game.size(), 1000u);
    // ID3v2.4, no flags, a tag of 10 bytes (its size in four 7-bit bytes), all padding.
    const std::vector<uint8_t> id3Tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto stating = [](uint32_t size) {
        std::vector<uint8_t> box = kFileTypeBox;
        box[3] = static_cast<uint8_t>(size);
        return box;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"the game's movie behind an ID3v2 tag", joined(id3Tag, game),
            "is not an MP4 movie: it begins 49 44 33 04 00 00 00 00, not with a file type box"},
        {"the game's movie behind a free box", joined({0, 0, 0, 8, 'f', 'r', 'e', 'e'}, game),
            "is not an MP4 movie: it begins 00 00 00 08 66 72 65 65, not with a file type box"},
        {"no bytes", {}, "is not an MP4 movie: it holds 0 bytes, too few for a file type box"},
        {"a file type box cut short", std::vector<uint8_t>(kFileTypeBox.begin(), kFileTypeBox.end() - 1),
            "is not an MP4 movie: it holds 15 bytes, too few for a file type box"},
        {"a file type box of 8 bytes", joined(stating(8), game),
            "its file type box states 8 bytes, outside 16 to "},
        {"a file type box of a 64-bit size", joined(stating(1), game),
            "its file type box states 1 bytes, outside 16 to "},
        {"a file type box past the file", stating(17),
            "its file type box states 17 bytes, outside 16 to 16, the file's size"},
    };
    gx::test::TemporaryDirectory directory;
    const LibavLog log;
    for (const Case& c : cases) {
        const std::string path = directory.write("gacha.mp4", std::string(c.bytes.begin(), c.bytes.end()));
        MovieDecoder fromFile(path, MovieDecoder::SoundFormat{44100, 2});
        MovieDecoder fromMemory(c.bytes, MovieDecoder::SoundFormat{44100, 2});
        for (MovieDecoder* decoder : {&fromFile, &fromMemory}) {
            EXPECT_EQ(decodeAll(*decoder, 30).state, MovieDecoder::State::kFailed) << c.name;
            EXPECT_NE(decoder->problem().find(c.problem), std::string::npos) << c.name << ": " << decoder->problem();
        }
    }
    EXPECT_EQ(log.linesWith(""), std::vector<std::string>());

    MovieDecoder untagged(game, MovieDecoder::SoundFormat{44100, 2});
    EXPECT_EQ(decodeAll(untagged, 30).state, MovieDecoder::State::kReady);
    EXPECT_FALSE(log.linesWith("Major Brand").empty());
}

TEST(MovieDecoderTest, AMovieInMemoryDecodesAsItsFileDoes)
{
    gx::test::TemporaryDirectory directory;
    const std::string path = directory.path() + "gacha.mp4";
    const TestMovie spec = threeColours();
    ASSERT_TRUE(writeTestMovie(path, spec));

    MovieDecoder fromFile(path, MovieDecoder::SoundFormat());
    const Decoded file = decodeAll(fromFile, spec.framesPerSecond);
    MovieDecoder fromMemory(readBytes(path), MovieDecoder::SoundFormat());
    const Decoded memory = decodeAll(fromMemory, spec.framesPerSecond);

    ASSERT_EQ(file.state, MovieDecoder::State::kReady);
    EXPECT_EQ(memory.state, MovieDecoder::State::kReady);
    EXPECT_EQ(fromMemory.width(), 32);
    EXPECT_EQ(fromMemory.height(), 16);
    EXPECT_DOUBLE_EQ(fromMemory.endTime(), fromFile.endTime());
    // libavcodec's MPEG-4 decoder holds one frame back and gives nothing for it at the end of this
    // encoding, so the last frame may be missing; the two readings must agree on the rest.
    ASSERT_GE(file.firstPixels.size(), 5u);
    EXPECT_EQ(memory.firstPixels, file.firstPixels);
    EXPECT_NE(memory.firstPixels.front(), memory.firstPixels.back()) << "the frames differ";

    // Cut short, the bytes in memory are damaged data as a cut file is: the movie ends early or fails.
    std::vector<uint8_t> cut = readBytes(path);
    cut.resize(cut.size() / 3);
    MovieDecoder fromCut(std::move(cut), MovieDecoder::SoundFormat());
    EXPECT_LT(decodeAll(fromCut, spec.framesPerSecond).firstPixels.size(), file.firstPixels.size());
}

// Writes the movie of frames coloured kColours[0], [1], [2], [0], ... and decodes it: at least
// `frames` whole frames come out, at the movie's first size, each every pixel of its colour.
void expectEveryPixelOfEachFrame(TestMovie spec, const std::string& path, size_t frames)
{
    spec.colourOf = [](int frame) { return kColours[frame % 3]; };
    ASSERT_TRUE(writeTestMovie(path, spec));
    MovieDecoder decoder(path, MovieDecoder::SoundFormat());
    const Decoded decoded = decodeAll(decoder, spec.framesPerSecond, true);

    ASSERT_EQ(decoded.state, MovieDecoder::State::kReady);
    EXPECT_EQ(decoder.width(), spec.width);
    EXPECT_EQ(decoder.height(), spec.height);
    ASSERT_GE(decoded.wholeFrames.size(), frames);
    for (size_t i = 0; i < decoded.wholeFrames.size(); ++i) {
        EXPECT_EQ(firstPixelUnlike(decoded.wholeFrames[i], spec.width, spec.height, kColours[i % 3]), "")
            << "frame " << i;
    }
}

TEST(MovieDecoderTest, EveryPixelOfAPictureOfAnySizeIsConverted)
{
    // Rows that end inside one of libswscale's groups of 16 pixels, where it writes on to the group's
    // end (1 to 15 wide, 24) or, when the stride has no room for that, leaves the row's last pixels
    // unconverted (17, 23, 39); an odd height takes another path of its conversion.
    const struct {
        int width;
        int height;
    } cases[] = {{1, 32}, {2, 16}, {4, 8}, {24, 8}, {17, 4}, {23, 2}, {39, 10}, {17, 3}, {5, 5}, {32, 16}};
    gx::test::TemporaryDirectory directory;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestMovie spec = threeColours();
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = 3;
        // As above, the last frame may be held back.
        expectEveryPixelOfEachFrame(spec, directory.path() + "gacha.mp4", 2);
    }
}

TEST(MovieDecoderTest, PicturesAfterTheStreamChangesSizeAreScaledToTheFirstSize)
{
    const struct {
        int width;
        int height;
        int laterWidth;
        int laterHeight;
    } cases[] = {{2, 3, 7, 6}, {2, 8, 7, 11}, {17, 4, 40, 20}, {24, 8, 8, 4}};
    gx::test::TemporaryDirectory directory;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " then " +
                     std::to_string(c.laterWidth) + "x" + std::to_string(c.laterHeight));
        TestMovie spec = threeColours();
        spec.width = c.width;
        spec.height = c.height;
        spec.sizeChangesAt = 2;
        spec.laterWidth = c.laterWidth;
        spec.laterHeight = c.laterHeight;
        spec.frames = 5;
        // Frames of the later size are shown, at the first size.
        expectEveryPixelOfEachFrame(spec, directory.path() + "gacha.mp4", 4);
    }
}

}  // namespace
}  // namespace desktop::test
