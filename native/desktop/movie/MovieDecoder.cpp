#include "native/desktop/movie/MovieDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include "native/desktop/movie/libavHandles.h"
#include "native/desktop/movie/swscaleRows.h"

namespace {

// Packets the decoder may refuse in a row before the rest of the file counts as damaged.
constexpr int kMaxRefusedPackets = 16;
// A gap between two frames' times that is longer is taken as a damaged time stamp.
constexpr double kMaxFrameGap = 1.0;
constexpr double kMinFrameDuration = 1.0 / 240.0;

std::atomic<int> s_runningThreads{0};

// The libav functions; loaded (run checks it) before any of them is called.
const libav::LibavLibrary& av()
{
    return *libav::LibavLibrary::get();
}

// What the game's movie is made of; anything else is refused before libav reads further. The file
// is handed to the one demuxer named: left to guess, libav would first show the bytes to every
// demuxer it has, each a reader of outside input the game never means to use.
constexpr const char* kDemuxer = "mp4";
constexpr const char* kDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kDecoders = "mpeg4,aac";
constexpr const char* kProtocols = "file";
// libav reads a movie in memory through a buffer of this size.
constexpr int kMemoryBufferBytes = 4096;

// An MP4 file is a list of boxes, each a 32-bit big-endian size (its header's 8 bytes included),
// then its four-character type. Every movie the game's tools write begins with its file type box,
// which holds at least its major brand and minor version.
constexpr size_t kBoxHeaderBytes = 8;
constexpr size_t kBoxTypeAt = 4;
constexpr uint32_t kMinFileTypeBoxBytes = 16;

// Whether the bytes begin as an MP4 movie does: with a file type box that fits the file. libav is
// shown nothing else: before any demuxer, even the one named, it reads an ID3v2 tag at the start of
// the bytes, and would then play the movie behind it. `head` holds the first bytes (up to
// kBoxHeaderBytes).
bool beginsWithFileTypeBox(const uint8_t* head, size_t headBytes, uint64_t fileBytes, std::string* problem)
{
    if (fileBytes < kMinFileTypeBoxBytes || headBytes < kBoxHeaderBytes) {
        *problem = "is not an MP4 movie: it holds " + std::to_string(fileBytes) + " bytes, too few for a file type box";
        return false;
    }
    if (std::memcmp(head + kBoxTypeAt, "ftyp", kBoxHeaderBytes - kBoxTypeAt) != 0) {
        *problem = "is not an MP4 movie: it begins";
        for (size_t at = 0; at < kBoxHeaderBytes; ++at) {
            char hex[4] = {};
            std::snprintf(hex, sizeof hex, " %02x", head[at]);
            *problem += hex;
        }
        *problem += ", not with a file type box";
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(head[0]) << 24 | static_cast<uint32_t>(head[1]) << 16 |
                          static_cast<uint32_t>(head[2]) << 8 | head[3];
    if (size < kMinFileTypeBoxBytes || size > fileBytes) {
        *problem = "is not an MP4 movie: its file type box states " + std::to_string(size) + " bytes, outside " +
                   std::to_string(kMinFileTypeBoxBytes) + " to " + std::to_string(fileBytes) + ", the file's size";
        return false;
    }
    return true;
}

// Whether the movie at the path, or in the bytes when given, begins as an MP4 movie does (see
// beginsWithFileTypeBox); its first bytes are read here, before libav opens it.
bool isMp4Movie(const std::string& path, const std::vector<uint8_t>* bytes, std::string* problem)
{
    if (bytes != nullptr) {
        return beginsWithFileTypeBox(bytes->data(), std::min(bytes->size(), kBoxHeaderBytes), bytes->size(), problem);
    }
    std::error_code error;
    const uintmax_t fileBytes = std::filesystem::file_size(path, error);
    if (error) {
        *problem = "cannot be read (" + error.message() + ")";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    uint8_t head[kBoxHeaderBytes] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    if (!file.is_open() || file.bad()) {
        *problem = "cannot be read";
        return false;
    }
    return beginsWithFileTypeBox(head, static_cast<size_t>(file.gcount()), fileBytes, problem);
}

// Options handed to libav, freed with whatever it left unused.
struct Options {
    Options() = default;
    ~Options() { av().av_dict_free(&entries); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    AVDictionary* entries = nullptr;
};

// The bytes of a movie in memory with a read position.
struct MemoryReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

int readMemory(void* opaque, uint8_t* buffer, int count)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    const size_t taken = std::min(reader->size - reader->position, static_cast<size_t>(std::max(count, 0)));
    if (taken == 0) {
        return AVERROR_EOF;
    }
    std::memcpy(buffer, reader->data + reader->position, taken);
    reader->position += taken;
    return static_cast<int>(taken);
}

int64_t seekMemory(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    const auto size = static_cast<int64_t>(reader->size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(reader->position);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Both sides are checked before they are added, so the sum cannot overflow.
    if (offset < -base || offset > size - base) {
        return AVERROR(EINVAL);
    }
    reader->position = static_cast<size_t>(base + offset);
    return base + offset;
}

// An opened movie: libav's context and, for a movie in memory, the I/O it reads through. The
// members go in reverse order, so the context is closed before its I/O and reader.
struct OpenedInput {
    MemoryReader reader;
    libav::IOContext io;
    libav::Input context;
};
using Input = std::unique_ptr<OpenedInput>;

// The I/O through which libav reads the bytes; null when memory runs out.
libav::IOContext memoryIO(MemoryReader* reader)
{
    auto* buffer = static_cast<uint8_t*>(av().av_malloc(kMemoryBufferBytes));
    if (buffer == nullptr) {
        return nullptr;
    }
    libav::IOContext io(av().avio_alloc_context(buffer, kMemoryBufferBytes, 0, reader, readMemory, nullptr, seekMemory));
    if (io == nullptr) {
        av().av_free(buffer);
    }
    return io;
}

// Opens the file at the path, or the bytes when given.
Input openInput(const std::string& path, const std::vector<uint8_t>* bytes, const AVIOInterruptCB& interrupt,
    std::string* problem)
{
    auto input = std::make_unique<OpenedInput>();
    if (bytes != nullptr) {
        input->reader = MemoryReader{bytes->data(), bytes->size(), 0};
        input->io = memoryIO(&input->reader);
    }
    const AVInputFormat* demuxer = av().av_find_input_format(kDemuxer);
    if (demuxer == nullptr) {
        *problem = std::string("cannot be read: this libav has no ") + kDemuxer + " demuxer";
        return nullptr;
    }
    AVFormatContext* context = av().avformat_alloc_context();
    if (context == nullptr || (bytes != nullptr && input->io == nullptr)) {
        av().avformat_free_context(context);
        *problem = "out of memory";
        return nullptr;
    }
    context->interrupt_callback = interrupt;
    context->pb = input->io.get();
    Options options;
    av().av_dict_set(&options.entries, "format_whitelist", kDemuxers, 0);
    av().av_dict_set(&options.entries, "codec_whitelist", kDecoders, 0);
    av().av_dict_set(&options.entries, "protocol_whitelist", kProtocols, 0);
    // On failure libav frees the context itself.
    const int opened = av().avformat_open_input(&context, bytes != nullptr ? "" : path.c_str(), demuxer, &options.entries);
    if (opened < 0) {
        *problem = "cannot be opened (" + libav::errorText(opened) + ")";
        return nullptr;
    }
    input->context.reset(context);
    const int found = av().avformat_find_stream_info(context, nullptr);
    if (found < 0) {
        *problem = "has no readable streams (" + libav::errorText(found) + ")";
        return nullptr;
    }
    return input;
}

struct OpenedStream {
    int index = -1;
    libav::Codec codec;
};

// The file's best stream of the kind with its decoder opened; index -1 when there is none.
OpenedStream openStream(AVFormatContext* input, AVMediaType type, std::string* problem)
{
    const AVCodec* decoder = nullptr;
    const int index = av().av_find_best_stream(input, type, -1, -1, &decoder, 0);
    if (index < 0 || decoder == nullptr) {
        *problem = std::string("has no decodable ") + av().av_get_media_type_string(type) + " stream";
        return {};
    }
    libav::Codec codec(av().avcodec_alloc_context3(decoder));
    if (codec == nullptr) {
        *problem = "out of memory";
        return {};
    }
    int result = av().avcodec_parameters_to_context(codec.get(), input->streams[index]->codecpar);
    // One thread per decoder: the decoder's own thread is the only one the movie starts.
    codec->thread_count = 1;
    if (result >= 0) {
        Options options;
        av().av_dict_set(&options.entries, "codec_whitelist", kDecoders, 0);
        result = av().avcodec_open2(codec.get(), decoder, &options.entries);
    }
    if (result < 0) {
        *problem = "cannot be decoded (" + libav::errorText(result) + ")";
        return {};
    }
    return {index, std::move(codec)};
}

// Reads the stream's packets through its decoder and hands each decoded frame to `use` until the
// file ends, the data turns out damaged, `stopping` is set or `use` returns false. Returns why
// decoding stopped early; empty when the stream simply ended or `use` stopped it.
template <class Use>
std::string decodeStream(AVFormatContext* input, int stream, AVCodecContext* codec, const std::atomic<bool>& stopping,
    Use use)
{
    libav::Packet packet(av().av_packet_alloc());
    libav::Frame frame(av().av_frame_alloc());
    if (packet == nullptr || frame == nullptr) {
        return "out of memory";
    }
    std::string problem;
    bool flushing = false;
    int refused = 0;
    while (!stopping) {
        if (!flushing) {
            const int read = av().av_read_frame(input, packet.get());
            if (read < 0) {
                if (read != AVERROR_EOF) {
                    problem = "is damaged (" + libav::errorText(read) + ")";
                }
                flushing = true;
                av().avcodec_send_packet(codec, nullptr);
            } else {
                const bool ours = packet->stream_index == stream;
                const int sent = ours ? av().avcodec_send_packet(codec, packet.get()) : 0;
                av().av_packet_unref(packet.get());
                if (!ours) {
                    continue;
                }
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    if (++refused > kMaxRefusedPackets) {
                        return "is damaged (" + libav::errorText(sent) + ")";
                    }
                    continue;
                }
                refused = 0;
            }
        }
        for (;;) {
            const int received = av().avcodec_receive_frame(codec, frame.get());
            if (received == AVERROR_EOF) {
                return problem;
            }
            if (received == AVERROR(EAGAIN)) {
                if (flushing) {
                    return problem;
                }
                break;
            }
            if (received < 0) {
                if (flushing || ++refused > kMaxRefusedPackets) {
                    return "is damaged (" + libav::errorText(received) + ")";
                }
                break;
            }
            const bool more = use(frame.get());
            av().av_frame_unref(frame.get());
            if (!more) {
                return problem;
            }
        }
    }
    return problem;
}

// The channel layout a decoder reports, or the usual one of its channel count when it names none.
void decoderLayout(const AVCodecContext* codec, AVChannelLayout* layout)
{
    if (codec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && av().av_channel_layout_check(&codec->ch_layout) != 0) {
        av().av_channel_layout_copy(layout, &codec->ch_layout);
        return;
    }
    av().av_channel_layout_default(layout, std::max(1, codec->ch_layout.nb_channels));
}

libav::Resampler makeResampler(const AVCodecContext* codec, AVChannelLayout* input, int rate, int channels)
{
    AVChannelLayout output {};
    av().av_channel_layout_default(&output, channels);
    SwrContext* resampler = nullptr;
    const int made = av().swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S16, rate, input, codec->sample_fmt,
        codec->sample_rate, 0, nullptr);
    av().av_channel_layout_uninit(&output);
    libav::Resampler owned(resampler);
    if (made < 0 || owned == nullptr || av().swr_init(owned.get()) < 0) {
        return nullptr;
    }
    return owned;
}

// Converts the decoder's pictures to RGBA frames at the movie's size, through a picture of the
// layout libswscale needs (swscaleRows.h) that each frame is copied out of row by row.
class RgbaConverter {
public:
    // Converts the picture into `pixels` (width x height x 4 bytes, rows from the top); false,
    // with the problem, when it cannot be converted.
    bool convert(const AVFrame& picture, int width, int height, std::vector<uint8_t>* pixels, std::string* problem);

private:
    // Makes the converted picture of the size, unless it is already there; false when memory runs out.
    bool allocate(int width, int height);

    libav::Scaler m_scaler;
    libav::ImageBuffer m_buffer;
    uint8_t* m_planes[4] = {};
    int m_strides[4] = {};
    int m_width = 0;
    int m_height = 0;
};

bool RgbaConverter::allocate(int width, int height)
{
    if (m_buffer != nullptr && width == m_width && height == m_height) {
        return true;
    }
    m_buffer.reset();
    uint8_t* planes[4] = {};
    int strides[4] = {};
    if (av().av_image_alloc(planes, strides, width, height, AV_PIX_FMT_RGBA, libav::kSwscaleRowAlignment) < 0) {
        return false;
    }
    m_buffer.reset(planes[0]);
    std::copy_n(planes, 4, m_planes);
    std::copy_n(strides, 4, m_strides);
    m_width = width;
    m_height = height;
    return true;
}

bool RgbaConverter::convert(const AVFrame& picture, int width, int height, std::vector<uint8_t>* pixels,
    std::string* problem)
{
    if (!allocate(width, height)) {
        *problem = "out of memory";
        return false;
    }
    m_scaler.reset(av().sws_getCachedContext(m_scaler.release(), picture.width, picture.height,
        static_cast<AVPixelFormat>(picture.format), width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
        nullptr));
    // A picture converted to nothing would leave the buffer's old (at first unset) bytes in the frame.
    if (m_scaler == nullptr ||
        av().sws_scale(m_scaler.get(), picture.data, picture.linesize, 0, picture.height, m_planes, m_strides) <= 0) {
        *problem = "has pictures that cannot be converted";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    pixels->resize(rowBytes * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels->data() + rowBytes * static_cast<size_t>(row),
            m_planes[0] + static_cast<ptrdiff_t>(m_strides[0]) * row, rowBytes);
    }
    return true;
}

}  // namespace

MovieDecoder::MovieDecoder(std::string path, SoundFormat sound)
    : m_path(std::move(path))
    , m_inMemory(false)
    , m_soundFormat(sound)
{
    start();
}

MovieDecoder::MovieDecoder(std::vector<uint8_t> bytes, SoundFormat sound)
    : m_bytes(std::move(bytes))
    , m_inMemory(true)
    , m_soundFormat(sound)
{
    start();
}

void MovieDecoder::start()
{
    m_spares.reserve(kQueuedFrames + 2);
    ++s_runningThreads;
    m_thread = std::thread(&MovieDecoder::run, this);
}

MovieDecoder::~MovieDecoder()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queueSpace.notify_all();
    m_thread.join();
    --s_runningThreads;
}

int MovieDecoder::runningThreads()
{
    return s_runningThreads;
}

MovieDecoder::State MovieDecoder::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

std::string MovieDecoder::problem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problem;
}

bool MovieDecoder::decodingEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

double MovieDecoder::endTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endTime;
}

std::vector<int16_t> MovieDecoder::takeSound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_sound);
}

bool MovieDecoder::takeFrame(double time, std::vector<uint8_t>* pixels)
{
    bool took = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!m_frames.empty() && m_frames.front().time <= time) {
            if (m_spares.size() < m_spares.capacity()) {
                m_spares.push_back(std::move(*pixels));
            }
            *pixels = std::move(m_frames.front().pixels);
            m_frames.pop_front();
            took = true;
        }
    }
    if (took) {
        m_queueSpace.notify_one();
    }
    return took;
}

bool MovieDecoder::exhausted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended && m_frames.empty();
}

int MovieDecoder::interrupted(void* decoder)
{
    return static_cast<MovieDecoder*>(decoder)->m_stopping ? 1 : 0;
}

void MovieDecoder::run()
{
    // Every file of the resources has a full path; another name was found nowhere.
    if (!m_inMemory && (m_path.empty() || m_path[0] != '/')) {
        fail("is not among the resources");
        return;
    }
    std::string problem;
    if (!isMp4Movie(m_path, m_inMemory ? &m_bytes : nullptr, &problem)) {
        fail(problem);
        return;
    }
    // Loaded here, on the decoder's thread, the first time a movie plays.
    if (libav::LibavLibrary::get() == nullptr) {
        fail(std::string("cannot be decoded: ") + libav::LibavLibrary::loadProblem());
        return;
    }
    decodeSound();
    decodeVideo();
}

void MovieDecoder::decodeSound()
{
    const int rate = m_soundFormat.rate;
    const int channels = m_soundFormat.channels;
    if (rate <= 0 || channels <= 0) {
        return;
    }
    // A sound track that cannot be read leaves the movie silent; the picture decides its fate.
    std::string ignored;
    const Input input = openInput(m_path, m_inMemory ? &m_bytes : nullptr, {&MovieDecoder::interrupted, this}, &ignored);
    OpenedStream audio = input ? openStream(input->context.get(), AVMEDIA_TYPE_AUDIO, &ignored) : OpenedStream();
    if (audio.index < 0 || audio.codec->sample_rate <= 0) {
        return;
    }
    AVChannelLayout layout {};
    decoderLayout(audio.codec.get(), &layout);
    libav::Resampler resampler = makeResampler(audio.codec.get(), &layout, rate, channels);
    const int inputChannels = layout.nb_channels;
    av().av_channel_layout_uninit(&layout);
    if (resampler == nullptr) {
        return;
    }
    const size_t maxSamples = static_cast<size_t>(rate) * static_cast<size_t>(channels) * kMaxSoundSeconds;
    std::vector<int16_t> sound;
    // Appends the resampled frames of the input (null: what the resampler still holds); false once
    // the track is full or the conversion fails.
    auto append = [&](const uint8_t** source, int inputFrames) {
        const int room = av().swr_get_out_samples(resampler.get(), inputFrames);
        if (room <= 0) {
            return true;
        }
        const size_t old = sound.size();
        if (old + static_cast<size_t>(room) * static_cast<size_t>(channels) > maxSamples) {
            return false;
        }
        sound.resize(old + static_cast<size_t>(room) * static_cast<size_t>(channels));
        auto* out = reinterpret_cast<uint8_t*>(sound.data() + old);
        const int got = av().swr_convert(resampler.get(), &out, room, source, inputFrames);
        sound.resize(old + static_cast<size_t>(std::max(got, 0)) * static_cast<size_t>(channels));
        return got >= 0;
    };
    const AVCodecContext* codec = audio.codec.get();
    decodeStream(input->context.get(), audio.index, audio.codec.get(), m_stopping, [&](AVFrame* frame) {
        // The resampler was set up for the stream's format; a frame of another one ends the track.
        if (frame->format != codec->sample_fmt || frame->sample_rate != codec->sample_rate ||
            frame->ch_layout.nb_channels != inputChannels || frame->nb_samples <= 0) {
            return false;
        }
        return append(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    });
    append(nullptr, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sound = std::move(sound);
}

void MovieDecoder::decodeVideo()
{
    std::string problem;
    const Input opened = openInput(m_path, m_inMemory ? &m_bytes : nullptr, {&MovieDecoder::interrupted, this}, &problem);
    if (opened == nullptr) {
        fail(problem);
        return;
    }
    AVFormatContext* input = opened->context.get();
    OpenedStream video = openStream(input, AVMEDIA_TYPE_VIDEO, &problem);
    if (video.index < 0) {
        fail(problem);
        return;
    }
    AVStream* stream = input->streams[video.index];
    const double timeBase = av_q2d(stream->time_base);
    const AVRational rate = av().av_guess_frame_rate(input, stream, nullptr);
    const double frameDuration = rate.num > 0 && rate.den > 0
                                     ? std::clamp(1.0 / av_q2d(rate), kMinFrameDuration, kMaxFrameGap)
                                     : kDefaultFrameDuration;
    RgbaConverter converter;
    bool first = true;
    double start = 0.0;
    double last = 0.0;
    std::string pictureProblem;
    problem = decodeStream(input, video.index, video.codec.get(), m_stopping, [&](AVFrame* frame) {
        if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxSide || frame->height > kMaxSide) {
            pictureProblem = "has a picture of an unusable size";
            return false;
        }
        if (first) {
            m_width = frame->width;
            m_height = frame->height;
        }
        // Every picture is shown at the first one's size, whatever a damaged stream says later.
        std::vector<uint8_t> pixels = spareBuffer();
        if (!converter.convert(*frame, m_width, m_height, &pixels, &pictureProblem)) {
            return false;
        }

        const int64_t stamp = frame->best_effort_timestamp;
        const double stamped = stamp != AV_NOPTS_VALUE ? static_cast<double>(stamp) * timeBase : 0.0;
        double time = 0.0;
        if (first) {
            start = stamp != AV_NOPTS_VALUE && std::isfinite(stamped) ? stamped : 0.0;
        } else {
            time = stamp != AV_NOPTS_VALUE ? stamped - start : last + frameDuration;
            // Times only go forward, and never jump further than a damaged stamp would make the
            // movie wait.
            if (!std::isfinite(time) || time <= last) {
                time = last + frameDuration;
            }
            time = std::min(time, last + kMaxFrameGap);
        }
        first = false;
        last = time;
        return pushFrame(time, time + frameDuration, std::move(pixels));
    });
    if (!pictureProblem.empty()) {
        problem = pictureProblem;
    }
    if (first) {
        fail(problem.empty() ? "has no picture" : problem);
        return;
    }
    endDecoding(problem);
}

bool MovieDecoder::pushFrame(double time, double endTime, std::vector<uint8_t> pixels)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queueSpace.wait(lock, [this] { return m_stopping || m_frames.size() < kQueuedFrames; });
    if (m_stopping) {
        return false;
    }
    m_frames.push_back({time, std::move(pixels)});
    m_endTime = endTime;
    m_state = State::kReady;
    return true;
}

std::vector<uint8_t> MovieDecoder::spareBuffer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spares.empty()) {
        return {};
    }
    std::vector<uint8_t> spare = std::move(m_spares.back());
    m_spares.pop_back();
    return spare;
}

void MovieDecoder::fail(const std::string& problem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = State::kFailed;
    m_ended = true;
    m_problem = problem;
}

void MovieDecoder::endDecoding(const std::string& problem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_problem = problem;
}
