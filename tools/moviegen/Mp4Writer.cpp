/*
 * Encodes pictures and an optional mono track and muxes both into one MP4 file. open() sets up the
 * encoders and writes the header, writeFrame() is then called once for each picture in order, and
 * finish() drains the encoders and writes the trailer. Both kinds of frame pass through encode(),
 * which moves packets from an encoder to the muxer. Two counters, frames and sound samples
 * written, supply the timestamps and decide how much sound follows each picture. A null audio
 * codec marks a silent movie throughout.
 */
#include "tools/moviegen/Mp4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "native/desktop/movie/swscaleRows.h"

namespace moviegen {

namespace {

// MPEG-4 quantiser scale (2 finest): flat, clean drawings stay crisp at 5 in a small file.
constexpr int kVideoQuality = 5;
constexpr int64_t kSoundBitRate = 96000;

std::string describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Tells whether a libav call failed, which these report by a negative code. On success `error` is
// left alone, so calls can be chained with || and the first failure supplies the message.
bool failed(int code, const char* what, std::string* error)
{
    if (code >= 0) {
        return false;
    }
    *error = std::string(what) + ": " + describe(code);
    return true;
}

}  // namespace

// Copes with an open() that stopped halfway, as the libav free functions accept null. The streams
// belong to the format context and go with it; the file is closed first because its handle is
// stored in that context.
Mp4Writer::~Mp4Writer()
{
    sws_freeContext(m_scaler);
    av_frame_free(&m_picture);
    av_frame_free(&m_rgbaPicture);
    av_frame_free(&m_soundFrame);
    avcodec_free_context(&m_videoCodec);
    avcodec_free_context(&m_audioCodec);
    if (m_format != nullptr) {
        if (m_fileOpen) {
            avio_closep(&m_format->pb);
        }
        avformat_free_context(m_format);
    }
}

bool Mp4Writer::openVideo(const VideoSettings& video, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    m_videoStream = avformat_new_stream(m_format, nullptr);
    m_videoCodec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (m_videoStream == nullptr || m_videoCodec == nullptr) {
        *error = "libavcodec has no MPEG-4 encoder";
        return false;
    }
    AVCodecContext* c = m_videoCodec;
    c->width = video.width;
    c->height = video.height;
    // Timestamps count frames: at 30 frames per second, picture 45 is shown at 1.5 seconds.
    c->time_base = AVRational{1, video.framesPerSecond};
    c->framerate = AVRational{video.framesPerSecond, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most one second passes between key frames, which bounds how far a player has to decode
    // after a seek.
    c->gop_size = video.framesPerSecond;
    c->max_b_frames = 0;
    c->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // libav takes the quality in lambda units, so the quantiser is scaled: 118 * 5 = 590.
    c->global_quality = FF_QP2LAMBDA * kVideoQuality;
    // MP4 keeps the codec's configuration in the file header instead of the stream. The flag has
    // to be set before the encoder opens, because the parameters copied afterwards carry that
    // configuration.
    if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (failed(avcodec_open2(c, codec, nullptr), "the MPEG-4 encoder refuses the settings", error) ||
        failed(avcodec_parameters_from_context(m_videoStream->codecpar, c), "the video stream", error)) {
        return false;
    }
    // A wish only: writing the header may replace it, which is why encode() rescales the
    // timestamps.
    m_videoStream->time_base = c->time_base;
    m_picture = av_frame_alloc();
    if (m_picture == nullptr) {
        *error = "no memory for a frame";
        return false;
    }
    m_picture->format = c->pix_fmt;
    m_picture->width = c->width;
    m_picture->height = c->height;
    if (failed(av_frame_get_buffer(m_picture, 0), "no memory for a frame", error) || !allocateRgbaPicture(error)) {
        return false;
    }
    // Source and target have the same size, so this converts colours and subsamples chroma without
    // resizing the picture.
    m_scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_RGBA, c->width, c->height, AV_PIX_FMT_YUV420P,
        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr) {
        *error = "libswscale cannot convert RGBA to yuv420p";
        return false;
    }
    return true;
}

bool Mp4Writer::allocateRgbaPicture(std::string* error)
{
    m_rgbaPicture = av_frame_alloc();
    if (m_rgbaPicture == nullptr) {
        *error = "no memory for a frame";
        return false;
    }
    m_rgbaPicture->format = AV_PIX_FMT_RGBA;
    m_rgbaPicture->width = m_videoCodec->width;
    m_rgbaPicture->height = m_videoCodec->height;
    if (failed(av_frame_get_buffer(m_rgbaPicture, libav::kSwscaleRowAlignment), "no memory for a frame", error)) {
        return false;
    }
    // The rows' padding is read with them: set once, it is the same in every frame.
    std::memset(m_rgbaPicture->data[0], 0,
        static_cast<size_t>(m_rgbaPicture->linesize[0]) * static_cast<size_t>(m_rgbaPicture->height));
    return true;
}

bool Mp4Writer::openAudio(int sampleRate, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    m_audioStream = avformat_new_stream(m_format, nullptr);
    m_audioCodec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (m_audioStream == nullptr || m_audioCodec == nullptr) {
        *error = "libavcodec has no AAC encoder";
        return false;
    }
    AVCodecContext* c = m_audioCodec;
    // Planar float keeps each channel in its own plane, so with one channel the samples of
    // `m_sound` can be copied straight into plane 0.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = sampleRate;
    c->bit_rate = kSoundBitRate;
    c->time_base = AVRational{1, sampleRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    av_channel_layout_default(&c->ch_layout, 1);
    if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (failed(avcodec_open2(c, codec, nullptr), "the AAC encoder refuses the settings", error) ||
        failed(avcodec_parameters_from_context(m_audioStream->codecpar, c), "the sound stream", error)) {
        return false;
    }
    m_audioStream->time_base = c->time_base;
    m_soundFrame = av_frame_alloc();
    if (m_soundFrame == nullptr) {
        *error = "no memory for a frame";
        return false;
    }
    return true;
}

bool Mp4Writer::open(const std::string& path, const VideoSettings& video, const std::vector<float>& sound,
    int sampleRate, std::string* error)
{
    // The encoders' statistics would only clutter the build's output; errors come back as codes.
    av_log_set_level(AV_LOG_ERROR);
    if (failed(avformat_alloc_output_context2(&m_format, nullptr, "mp4", path.c_str()), "libavformat cannot write MP4",
            error)) {
        return false;
    }
    m_format->flags |= AVFMT_FLAG_BITEXACT;
    // Both streams have to exist before the header is written. Without sound no audio stream is
    // made and `m_audioCodec` stays null.
    if (!openVideo(video, error) || (!sound.empty() && !openAudio(sampleRate, error))) {
        return false;
    }
    m_sound = sound;
    // The file is opened after the encoders have accepted their settings, so refused settings
    // leave an existing file untouched.
    if (failed(avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE), ("cannot write " + path).c_str(), error)) {
        return false;
    }
    // Set before the header is written, so that the destructor closes the file if that step fails.
    m_fileOpen = true;
    return !failed(avformat_write_header(m_format, nullptr), "libavformat cannot start the file", error);
}

bool Mp4Writer::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error)
{
    if (failed(avcodec_send_frame(codec, frame), "the encoder refuses a frame", error)) {
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        *error = "no memory for a packet";
        return false;
    }
    bool written = true;
    for (;;) {
        // EAGAIN means the encoder wants another frame first, EOF that it is drained; both end the
        // loop normally. One frame may yield no packet or several.
        const int received = avcodec_receive_packet(codec, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            break;
        }
        if (failed(received, "the encoder fails", error)) {
            written = false;
            break;
        }
        // A picture lasts one frame: said outright, the last one counts and the movie's length is
        // its frames over the frame rate.
        if (codec == m_videoCodec && packet->duration == 0) {
            packet->duration = 1;
        }
        // From encoder ticks to the muxer's: if the stream used 1/15360, tick 45 of 1/30 would
        // become 23040.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it.
        if (failed(av_interleaved_write_frame(m_format, packet), "libavformat cannot write a packet", error)) {
            written = false;
            break;
        }
    }
    av_packet_free(&packet);
    return written;
}

bool Mp4Writer::encodeSoundUntil(size_t end, std::string* error)
{
    if (m_audioCodec == nullptr) {
        return true;
    }
    const auto frameSize = static_cast<size_t>(m_audioCodec->frame_size);
    end = std::min(end, m_sound.size());
    while (m_soundWritten < end) {
        // Limited by the whole sound and not by `end`, so a chunk may run past `end` and just the
        // track's last one is short. With 1024-sample frames and an end of 1470, two chunks are
        // written, up to 2048.
        const size_t count = std::min(frameSize, m_sound.size() - m_soundWritten);
        // Drops the last chunk's buffer, which the encoder may still reference, and resets the
        // fields, so they are filled in again below.
        av_frame_unref(m_soundFrame);
        m_soundFrame->format = m_audioCodec->sample_fmt;
        m_soundFrame->sample_rate = m_audioCodec->sample_rate;
        m_soundFrame->nb_samples = static_cast<int>(count);
        if (failed(av_channel_layout_copy(&m_soundFrame->ch_layout, &m_audioCodec->ch_layout), "the sound's channels",
                error) ||
            failed(av_frame_get_buffer(m_soundFrame, 0), "no memory for a frame", error)) {
            return false;
        }
        std::copy_n(m_sound.data() + m_soundWritten, count, reinterpret_cast<float*>(m_soundFrame->data[0]));
        m_soundFrame->pts = static_cast<int64_t>(m_soundWritten);
        if (!encode(m_audioCodec, m_audioStream, m_soundFrame, error)) {
            return false;
        }
        m_soundWritten += count;
    }
    return true;
}

bool Mp4Writer::writeFrame(const uint8_t* rgba, bool bottomUp, std::string* error)
{
    // The encoder may still hold the previous picture; this gives the frame a buffer of its own
    // before it is overwritten.
    if (failed(av_frame_make_writable(m_picture), "no memory for a frame", error)) {
        return false;
    }
    const auto rowBytes = static_cast<size_t>(m_videoCodec->width) * 4;
    const int height = m_videoCodec->height;
    for (int row = 0; row < height; ++row) {
        // Bottom-up input is flipped: at a height of 960, row 0 comes from source row 959. Rows
        // are copied singly because the frame's lines may be longer than the packed input's.
        const int from = bottomUp ? height - 1 - row : row;
        std::memcpy(m_rgbaPicture->data[0] + static_cast<ptrdiff_t>(m_rgbaPicture->linesize[0]) * row,
            rgba + rowBytes * static_cast<size_t>(from), rowBytes);
    }
    sws_scale(m_scaler, m_rgbaPicture->data, m_rgbaPicture->linesize, 0, height, m_picture->data, m_picture->linesize);
    m_picture->pts = m_frameCount++;
    // With a fixed quantiser the encoder takes each frame's own quality.
    m_picture->quality = m_videoCodec->global_quality;
    if (!encode(m_videoCodec, m_videoStream, m_picture, error)) {
        return false;
    }
    // The sound keeps pace with the pictures, so the file interleaves them as it goes.
    if (m_audioCodec != nullptr) {
        // The count already includes this picture: after the first at 30 frames per second and
        // 44100 Hz, the sound is due up to sample 1470.
        const auto soundEnd = static_cast<size_t>(m_frameCount * m_audioCodec->sample_rate /
                                                  m_videoCodec->framerate.num * m_videoCodec->framerate.den);
        return encodeSoundUntil(soundEnd, error);
    }
    return true;
}

// The remaining sound goes in before the encoders are drained, as a drained encoder takes no more
// frames, and the trailer comes after the last packet. Sound longer than the pictures is thus
// written in full.
bool Mp4Writer::finish(std::string* error)
{
    if (!encodeSoundUntil(m_sound.size(), error) || !encode(m_videoCodec, m_videoStream, nullptr, error) ||
        (m_audioCodec != nullptr && !encode(m_audioCodec, m_audioStream, nullptr, error))) {
        return false;
    }
    if (failed(av_write_trailer(m_format), "libavformat cannot end the file", error)) {
        return false;
    }
    // Cleared before the result is known, since avio_closep() gives up the handle even when it
    // fails and the destructor must not close it again.
    m_fileOpen = false;
    return !failed(avio_closep(&m_format->pb), "the movie file cannot be closed", error);
}

}  // namespace moviegen
