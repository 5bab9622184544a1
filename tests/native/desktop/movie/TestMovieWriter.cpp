/*
 * Encodes solid-coloured pictures, and on request a steady tone, with libav and muxes them into
 * one file. The streams are described from opened encoders before the header is written; then all
 * pictures go in, then all sound, then the trailer. Pictures and sound share one send-and-receive
 * loop, which a null frame drains at the end of each encoder's run. A step that fails prints its
 * name to stderr and returns false or null, which the callers pass up, so a failed run can leave a
 * partial file behind.
 */
#include "tests/native/desktop/movie/TestMovieWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "native/desktop/movie/libavHandles.h"

namespace desktop::test {
namespace {

constexpr int kSampleRate = 44100;
constexpr double kToneHertz = 440.0;

// Owns the container through every early return. The file is closed first, because
// avformat_free_context does not close pb, and a context that was never allocated is left alone.
struct Output {
    AVFormatContext* context = nullptr;
    ~Output()
    {
        if (context != nullptr) {
            if (context->pb != nullptr) {
                avio_closep(&context->pb);
            }
            avformat_free_context(context);
        }
    }
};

// Always returns false, so a caller can report and give up in one statement. A code of 0 means
// there is no libav error text to add.
bool fail(const char* step, int code = 0)
{
    std::fprintf(stderr, "test movie: %s failed %s\n", step, code != 0 ? libav::errorText(code).c_str() : "");
    return false;
}

// Sends a frame (null: the end) through the encoder and writes every packet it gives.
bool encode(AVFormatContext* output, AVStream* stream, AVCodecContext* codec, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0) {
        return fail("sending a frame");
    }
    libav::Packet packet(av_packet_alloc());
    // One frame may yield no packet or several. EAGAIN means the encoder wants more input and EOF
    // that it is drained, so both end the loop as success.
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return fail("encoding", received);
        }
        // The encoder counts in its own time base, while the muxer may have chosen another for the
        // stream when the header was written. A timestamp of 3 in tenths of a second would become
        // 300 in a stream of milliseconds.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next receive. It
        // also queues packets to order them across streams, which lets the sound be sent after all
        // the pictures.
        if (av_interleaved_write_frame(output, packet.get()) < 0) {
            return fail("writing a packet");
        }
    }
}

// With `headersInStream` the encoder writes its headers before each key frame even where the
// container would carry them once.
libav::Codec openEncoder(AVCodecID id, const std::function<void(AVCodecContext*)>& configure, AVFormatContext* output,
    bool headersInStream = false)
{
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (encoder == nullptr) {
        fail("finding an encoder");
        return nullptr;
    }
    libav::Codec codec(avcodec_alloc_context3(encoder));
    configure(codec.get());
    // Must be set before the encoder opens, since opening is what produces the headers for the
    // container to store.
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0 && !headersInStream) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int opened = avcodec_open2(codec.get(), encoder, nullptr);
    if (opened < 0) {
        fail("opening an encoder", opened);
        return nullptr;
    }
    return codec;
}

void fillFrame(AVFrame* frame, const gx::gxColor3B& colour)
{
    // BT.601 studio range, as the decoder converts back.
    const double r = colour.r;
    const double g = colour.g;
    const double b = colour.b;
    // Colour (200, 30, 30) gives y 85, u 103 and v 203. White gives y 235, and the chroma stays
    // within 16 to 240, so the casts to a byte lose nothing.
    const auto y = static_cast<uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    const auto u = static_cast<uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    const auto v = static_cast<uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
    for (int row = 0; row < frame->height; ++row) {
        // Filled row by row because linesize may exceed the width with padding.
        std::fill_n(frame->data[0] + row * frame->linesize[0], frame->width, y);
    }
    // A chroma sample covers two by two pixels; an odd side's last pixels have one of their own.
    const int chromaWidth = (frame->width + 1) / 2;
    // A picture of 17 by 3 pixels gets 9 by 2 samples in each chroma plane.
    for (int row = 0; row < (frame->height + 1) / 2; ++row) {
        std::fill_n(frame->data[1] + row * frame->linesize[1], chromaWidth, u);
        std::fill_n(frame->data[2] + row * frame->linesize[2], chromaWidth, v);
    }
}

libav::Codec openVideoEncoder(const TestMovie& movie, int width, int height, AVFormatContext* output,
    bool headersInStream)
{
    return openEncoder(
        movie.videoCodec,
        [&](AVCodecContext* codec) {
            codec->width = width;
            codec->height = height;
            // One tick per frame, so a frame's number serves directly as its timestamp.
            codec->time_base = AVRational{1, movie.framesPerSecond};
            codec->framerate = AVRational{movie.framesPerSecond, 1};
            codec->pix_fmt = AV_PIX_FMT_YUV420P;
            codec->gop_size = 5;
            codec->bit_rate = 800000;
        },
        output, headersInStream);
}

// Encodes the frames from `first` up to `end` with the encoder, then drains it.
bool writePictures(AVFormatContext* output, AVStream* stream, AVCodecContext* codec, const TestMovie& movie,
    int first, int end)
{
    libav::Frame frame(av_frame_alloc());
    // The size comes from the encoder, not the movie, so the same code serves the pictures after a
    // size change.
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return fail("making a picture");
    }
    for (int i = first; i < end; ++i) {
        // The encoder may still hold a reference to the previous picture's buffer. This copies the
        // buffer when it is shared, so refilling it cannot alter a picture waiting to be encoded.
        if (av_frame_make_writable(frame.get()) < 0) {
            return fail("writing a picture");
        }
        fillFrame(frame.get(), movie.colourOf(i));
        // Counts from the movie's start even for the second encoder, so its timestamps continue
        // after the first one's.
        frame->pts = i;
        if (!encode(output, stream, codec, frame.get())) {
            return false;
        }
    }
    return encode(output, stream, codec, nullptr);
}

bool writeVideo(AVFormatContext* output, AVStream* stream, AVCodecContext* codec, const TestMovie& movie)
{
    // With 5 frames and a change at 2, the first encoder writes frames 0 and 1 and the second 2 to
    // 4. A change at or past the last frame is clamped to the frame count, and no second encoder
    // is opened.
    const int change = movie.sizeChangesAt > 0 ? std::min(movie.sizeChangesAt, movie.frames) : movie.frames;
    if (!writePictures(output, stream, codec, movie, 0, change)) {
        return false;
    }
    if (change == movie.frames) {
        return true;
    }
    // The stream keeps the first encoder's description; only the later key frames' headers tell.
    libav::Codec later = openVideoEncoder(movie, movie.laterWidth, movie.laterHeight, output, true);
    return later != nullptr && writePictures(output, stream, later.get(), movie, change, movie.frames);
}

bool writeSound(AVFormatContext* output, AVStream* stream, AVCodecContext* codec, const TestMovie& movie)
{
    libav::Frame frame(av_frame_alloc());
    frame->format = codec->sample_fmt;
    // Known only once the encoder is open: the number of samples per channel it takes in one
    // frame.
    frame->nb_samples = codec->frame_size;
    frame->sample_rate = codec->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return fail("making sound");
    }
    // The sound is as long as the pictures, rounded up to whole encoder frames: 20 pictures at 10
    // per second make 88200 samples, which at 1024 a frame become 87 frames. The cast comes first
    // so that the product is computed in 64 bits.
    const int64_t total = static_cast<int64_t>(kSampleRate) * movie.frames / movie.framesPerSecond;
    for (int64_t done = 0; done < total; done += codec->frame_size) {
        if (av_frame_make_writable(frame.get()) < 0) {
            return fail("writing sound");
        }
        for (int i = 0; i < codec->frame_size; ++i) {
            // Time runs from the start of the track, not of the frame, so the tone has no jump
            // between frames.
            const double t = static_cast<double>(done + i) / kSampleRate;
            const auto sample = static_cast<float>(0.3 * std::sin(2.0 * M_PI * kToneHertz * t));
            for (int channel = 0; channel < codec->ch_layout.nb_channels; ++channel) {
                // Relies on the planar float format set when the encoder was opened: each channel
                // has a plane of its own.
                reinterpret_cast<float*>(frame->extended_data[channel])[i] = sample;
            }
        }
        frame->pts = done;
        if (!encode(output, stream, codec, frame.get())) {
            return false;
        }
    }
    return encode(output, stream, codec, nullptr);
}

}  // namespace

bool writeTestMovie(const std::string& path, const TestMovie& movie)
{
    Output output;
    if (avformat_alloc_output_context2(&output.context, nullptr, movie.container, path.c_str()) < 0) {
        return fail("making the container");
    }
    AVFormatContext* container = output.context;
    libav::Codec video = openVideoEncoder(movie, movie.width, movie.height, container, false);
    if (video == nullptr) {
        return false;
    }
    AVStream* videoStream = avformat_new_stream(container, nullptr);
    // Copied after the encoder has opened, so that the headers it produced go into the stream's
    // description too.
    avcodec_parameters_from_context(videoStream->codecpar, video.get());
    videoStream->time_base = video->time_base;
    libav::Codec sound;
    AVStream* soundStream = nullptr;
    if (movie.withSound) {
        sound = openEncoder(
            AV_CODEC_ID_AAC,
            [](AVCodecContext* codec) {
                codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
                codec->sample_rate = kSampleRate;
                codec->time_base = AVRational{1, kSampleRate};
                codec->bit_rate = 64000;
                av_channel_layout_default(&codec->ch_layout, 2);
            },
            container);
        if (sound == nullptr) {
            return false;
        }
        soundStream = avformat_new_stream(container, nullptr);
        avcodec_parameters_from_context(soundStream->codecpar, sound.get());
        soundStream->time_base = sound->time_base;
    }
    const int opened = avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) {
        return fail("opening the file", opened);
    }
    // Needs every stream in place and the file open; it may also replace the time bases suggested
    // above.
    const int header = avformat_write_header(container, nullptr);
    if (header < 0) {
        return fail("writing the header", header);
    }
    if (!writeVideo(container, videoStream, video.get(), movie)) {
        return false;
    }
    if (sound != nullptr && !writeSound(container, soundStream, sound.get(), movie)) {
        return false;
    }
    // Flushes the packets still queued and, for MP4, writes the index without which the file
    // cannot be read.
    return av_write_trailer(container) == 0 || fail("writing the trailer");
}

}  // namespace desktop::test
