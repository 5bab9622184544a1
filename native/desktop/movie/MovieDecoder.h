// MovieDecoder: decodes a movie file on a thread of its own, so that the frame loop never waits
// for the file or the codec. Opened with a full path, it reads the video stream with the libav
// libraries (libavformat, libavcodec), converts each picture to RGBA at the movie's size
// (libswscale) and keeps the next few frames in a small queue that the main thread takes from by
// playing time. When the output format of a sound device is given, the whole sound track (if the
// file has one) is decoded first, resampled to that format (libswresample), so it can start with
// the pictures. The movie is ready once its first frame (and its sound) is decoded; a file that
// cannot be opened or yields no picture fails instead. Damaged data after the first frame ends
// the movie early. Only the kind of file the game's movie is is read: an MP4 file of MPEG-4 video
// and AAC sound, opened from a local file, so a damaged or foreign file never reaches libav's
// other demuxers, decoders or protocols; bytes that do not begin with an MP4 file type box never
// reach libav at all. Destroying the decoder stops and joins its thread at once, also while it
// waits for the file. Owned by the movie view (the fuzz target reads movies from memory through it
// the same way); every public operation is for the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MovieDecoder {
public:
    enum class State {
        kOpening,
        kReady,
        kFailed,
    };

    // The sound device's format; a rate of 0 decodes no sound.
    struct SoundFormat {
        int rate = 0;
        int channels = 0;
    };

    // Frames decoded ahead of the one shown.
    static constexpr size_t kQueuedFrames = 4;
    // Larger pictures are refused.
    static constexpr int kMaxSide = 2048;
    // Longer sound tracks are cut there.
    static constexpr int kMaxSoundSeconds = 300;
    // The time a frame stays up when the file gives no frame rate.
    static constexpr double kDefaultFrameDuration = 1.0 / 30.0;

    // Creation: starts decoding at once.
    MovieDecoder(std::string path, SoundFormat sound);
    // A movie held in memory, read as a file would be; the decoder keeps the bytes.
    MovieDecoder(std::vector<uint8_t> bytes, SoundFormat sound);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Properties
    State state() const;
    // Why the movie failed or ended early; empty otherwise. Logged by the caller.
    std::string problem() const;
    // The picture size; known once ready.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // True once every frame has been decoded (or decoding stopped early).
    bool decodingEnded() const;
    // The time the last frame queued so far ends at, in seconds from the first frame.
    double endTime() const;
    // The sound track in the device's format; complete once ready. Taken once.
    std::vector<int16_t> takeSound();

    // Behaviour
    // The latest frame due at the playing time (seconds from the first frame): its RGBA pixels
    // (width x height x 4, rows from the top) are swapped into `pixels`, whose old buffer is kept
    // for a later frame. False when no new frame is due.
    bool takeFrame(double time, std::vector<uint8_t>* pixels);
    // True when no frame is left to show: decoding ended and every frame was taken.
    bool exhausted() const;

    // Decoder threads running in this process (none once every decoder is gone).
    static int runningThreads();

private:
    struct Frame {
        double time = 0.0;
        std::vector<uint8_t> pixels;
    };
    class Video;

    void start();
    void run();
    void decodeSound();
    void decodeVideo();
    // Queues a converted frame shown from `time` until `endTime`; false when the decoder is
    // stopping.
    bool pushFrame(double time, double endTime, std::vector<uint8_t> pixels);
    std::vector<uint8_t> spareBuffer();
    void fail(const std::string& problem);
    void endDecoding(const std::string& problem);
    static int interrupted(void* decoder);

    // The file's full path, or empty for a movie in memory.
    const std::string m_path;
    const std::vector<uint8_t> m_bytes;
    const bool m_inMemory;
    const SoundFormat m_soundFormat;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_queueSpace;
    State m_state = State::kOpening;
    bool m_ended = false;
    std::string m_problem;
    std::deque<Frame> m_frames;
    std::vector<std::vector<uint8_t>> m_spares;
    double m_endTime = 0.0;
    std::vector<int16_t> m_sound;
    // Written by the thread before the state becomes ready, read by the main thread after.
    int m_width = 0;
    int m_height = 0;

    std::thread m_thread;
};
