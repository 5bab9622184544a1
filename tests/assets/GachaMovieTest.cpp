// The gacha movie as built: found through the game's file lookup, an MP4 that libavformat opens
// and libavcodec decodes, portrait at 30 frames per second, whose pictures move.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/assets/AssetTestSupport.h"

namespace gx::test {
namespace {

constexpr const char* kMovie = "gacha.mp4";

// The brightness plane of every frame, and the streams' facts.
struct DecodedMovie {
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    bool hasSound = false;
    double soundSeconds = 0.0;
    std::vector<std::vector<uint8_t>> lumaFrames;
};

// Opens and decodes the whole movie; false (with a failed expectation) when any step fails.
bool decodeMovie(const std::string& path, DecodedMovie* out)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
        ADD_FAILURE() << "libavformat cannot open " << path;
        return false;
    }
    bool decoded = avformat_find_stream_info(format, nullptr) >= 0;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* codec = nullptr;
    if (decoded && video >= 0) {
        const AVStream* stream = format->streams[video];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
        decoded = codec != nullptr && avcodec_parameters_to_context(codec, stream->codecpar) >= 0 &&
                  avcodec_open2(codec, decoder, nullptr) >= 0;
        out->width = stream->codecpar->width;
        out->height = stream->codecpar->height;
        out->frameRate = stream->avg_frame_rate;
    } else {
        decoded = false;
    }
    if (sound >= 0) {
        const AVStream* stream = format->streams[sound];
        out->hasSound = true;
        out->soundSeconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto receive = [&]() {
        while (avcodec_receive_frame(codec, frame) == 0) {
            EXPECT_EQ(frame->format, AV_PIX_FMT_YUV420P);
            std::vector<uint8_t> luma(static_cast<size_t>(frame->width) * frame->height);
            for (int row = 0; row < frame->height; ++row) {
                std::copy_n(frame->data[0] + static_cast<ptrdiff_t>(row) * frame->linesize[0], frame->width,
                    luma.begin() + static_cast<ptrdiff_t>(row) * frame->width);
            }
            out->lumaFrames.push_back(std::move(luma));
        }
    };
    while (decoded && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            decoded = avcodec_send_packet(codec, packet) >= 0;
            receive();
        }
        av_packet_unref(packet);
    }
    if (decoded) {
        avcodec_send_packet(codec, nullptr);
        receive();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    EXPECT_TRUE(decoded) << path;
    return decoded;
}

// The mean absolute difference of two brightness planes, in levels of 0 to 255.
double meanDifference(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
{
    double sum = 0.0;
    for (size_t index = 0; index < first.size(); ++index) {
        sum += std::abs(static_cast<int>(first[index]) - static_cast<int>(second[index]));
    }
    return sum / static_cast<double>(first.size());
}

class GachaMovieTest : public BuiltAssetsTest {};

TEST_F(GachaMovieTest, ResolvesForEveryLanguageAndScreen)
{
    const std::string expected = std::string(kBuiltAssets) + "/" + kMovie;
    for (const GameLookup& lookup : gameLookups()) {
        useLookup(lookup);
        EXPECT_EQ(files->resolvePath(kMovie), expected)
            << lookup.masterData << " on " << lookup.resolutionDirectories.front();
    }
}

TEST_F(GachaMovieTest, IsAPortraitMovieOfFourSecondsWhosePicturesMove)
{
    useLookup(gameLookups().front());
    DecodedMovie movie;
    ASSERT_TRUE(decodeMovie(files->resolvePath(kMovie), &movie));
    EXPECT_EQ(movie.width, 640);
    EXPECT_EQ(movie.height, 960);
    EXPECT_EQ(movie.frameRate.num, 30);
    EXPECT_EQ(movie.frameRate.den, 1);
    ASSERT_EQ(movie.lumaFrames.size(), 120u);
    // A drawing, not a blank: the first frame has light and dark parts.
    const std::vector<uint8_t>& first = movie.lumaFrames.front();
    const auto [darkest, lightest] = std::minmax_element(first.begin(), first.end());
    EXPECT_GT(*lightest - *darkest, 100);
    // The handle has turned and the capsule has dropped by the middle; the light has filled the
    // screen by the end.
    EXPECT_GT(meanDifference(first, movie.lumaFrames[60]), 2.0);
    EXPECT_GT(meanDifference(movie.lumaFrames[60], movie.lumaFrames.back()), 20.0);
    EXPECT_TRUE(movie.hasSound);
    EXPECT_NEAR(movie.soundSeconds, 4.0, 0.05);
}

}  // namespace
}  // namespace gx::test
