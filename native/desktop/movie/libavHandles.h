// Owning handles of the libav objects the movie decoder (and the tests that encode movies) use,
// each freed with its own libav function, through the libav functions loaded when the first movie
// is decoded (LibavLibrary). A handle holds an object only once the libraries are loaded.
#pragma once

#include <memory>
#include <string>

#include "native/desktop/movie/LibavLibrary.h"

namespace libav {

struct InputDeleter {
    void operator()(AVFormatContext* context) const { LibavLibrary::get()->avformat_close_input(&context); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { LibavLibrary::get()->avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { LibavLibrary::get()->av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { LibavLibrary::get()->av_frame_free(&frame); }
};
struct ScalerDeleter {
    void operator()(SwsContext* context) const { LibavLibrary::get()->sws_freeContext(context); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* context) const { LibavLibrary::get()->swr_free(&context); }
};
// The one buffer of every plane of a picture av_image_alloc made, given as its first plane.
struct ImageDeleter {
    void operator()(uint8_t* planes) const { LibavLibrary::get()->av_free(planes); }
};
// A custom I/O context, with the buffer libav may have replaced since it was made.
struct IOContextDeleter {
    void operator()(AVIOContext* context) const
    {
        LibavLibrary::get()->av_freep(&context->buffer);
        LibavLibrary::get()->avio_context_free(&context);
    }
};

using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;
using IOContext = std::unique_ptr<AVIOContext, IOContextDeleter>;
using ImageBuffer = std::unique_ptr<uint8_t, ImageDeleter>;

// libav's error text of a code.
inline std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    LibavLibrary::get()->av_strerror(code, text, sizeof(text));
    return text;
}

}  // namespace libav
