// The movie decoder on its own: the kinds of file it reads (only what the game's movie is made of,
// whatever the file is called), and a movie held in memory decoding exactly as its file does.
#include "native/desktop/movie/MovieDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

// What a decoder gave: its final state, and the first pixel of every frame.
struct Decoded {
    MovieDecoder::State state = MovieDecoder::State::kOpening;
    std::vector<std::vector<uint8_t>> firstPixels;
};

// Takes every frame, each at a playing time just after its own start and before the next one's,
// so no frame is passed over.
Decoded decodeAll(MovieDecoder& decoder, int framesPerSecond)
{
    Decoded decoded;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::vector<uint8_t> pixels;
    while (decoder.state() != MovieDecoder::State::kFailed && !decoder.exhausted() &&
           std::chrono::steady_clock::now() < deadline) {
        const double time = (static_cast<double>(decoded.firstPixels.size()) + 0.1) / framesPerSecond;
        if (decoder.takeFrame(time, &pixels)) {
            decoded.firstPixels.emplace_back(pixels.begin(), pixels.begin() + 4);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    decoded.state = decoder.state();
    return decoded;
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

}  // namespace
}  // namespace desktop::test
