// Mp4Writer encodes a movie with the libav libraries: RGBA frames as MPEG-4 Part 2 video
// (yuv420p, the frame rate given, no B-frames) and, when given, a mono sound track as AAC, in an
// MP4 file that Debian's libavcodec decodes. The file is bit-exact (no encoder version or date
// written), so the same frames always make the same movie. gx-moviegen writes the gacha movie with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;

namespace moviegen {

struct VideoSettings {
    int width = 640;
    int height = 960;
    int framesPerSecond = 30;
};

class Mp4Writer {
public:
    Mp4Writer() = default;
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Opens the file and its encoders. `sound` (mono samples at `sampleRate`) may be empty for a
    // silent movie; it is kept and encoded alongside the frames.
    bool open(const std::string& path, const VideoSettings& video, const std::vector<float>& sound, int sampleRate,
        std::string* error);
    // One frame of width x height RGBA pixels, rows from the top, or from the bottom (as GL reads
    // them back) when `bottomUp`.
    bool writeFrame(const uint8_t* rgba, bool bottomUp, std::string* error);
    // Encodes the rest of the sound, drains both encoders and closes the file.
    bool finish(std::string* error);

private:
    bool openVideo(const VideoSettings& video, std::string* error);
    bool allocateRgbaPicture(std::string* error);
    bool openAudio(int sampleRate, std::string* error);
    // Sends one frame (null: drain) and writes every packet the encoder gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error);
    // Encodes the sound up to the sample `end` (in whole encoder frames, the last one short).
    bool encodeSoundUntil(size_t end, std::string* error);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_videoCodec = nullptr;
    AVCodecContext* m_audioCodec = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    AVFrame* m_picture = nullptr;
    // The frame being written, in the layout libswscale reads (native/desktop/movie/swscaleRows.h).
    AVFrame* m_rgbaPicture = nullptr;
    AVFrame* m_soundFrame = nullptr;
    SwsContext* m_scaler = nullptr;
    std::vector<float> m_sound;
    size_t m_soundWritten = 0;
    int64_t m_frameCount = 0;
    bool m_fileOpen = false;
};

}  // namespace moviegen
