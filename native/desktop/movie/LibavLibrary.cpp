#include "native/desktop/movie/LibavLibrary.h"

#include <dlfcn.h>

#include <string>

namespace libav {

namespace {

// The file names of the libraries this build was compiled against, by their major versions.
std::string sharedName(const char* library, int major)
{
    return std::string("lib") + library + ".so." + std::to_string(major);
}

std::string& problemText()
{
    static std::string problem;
    return problem;
}

// Opens the library; null, with the reason noted, when it cannot be.
void* open(const char* library, int major)
{
    const std::string name = sharedName(library, major);
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        problemText() = name + " cannot be loaded (" + (reason != nullptr ? reason : "no reason given") + ")";
    }
    return handle;
}

template <class Function>
bool lookUp(void* library, const char* name, Function* slot)
{
    *slot = reinterpret_cast<Function>(dlsym(library, name));
    if (*slot == nullptr) {
        problemText() = std::string("the libav libraries have no ") + name;
        return false;
    }
    return true;
}

}  // namespace

const LibavLibrary* LibavLibrary::get()
{
    // Made once, by whichever thread asks first; the others wait for it.
    static const LibavLibrary* const library = [] {
        auto* loaded = new LibavLibrary();
        if (!loaded->load()) {
            delete loaded;
            return static_cast<LibavLibrary*>(nullptr);
        }
        // libav would report damaged data on the standard error stream; the decoder reports it.
        loaded->av_log_set_level(AV_LOG_QUIET);
        return loaded;
    }();
    return library;
}

const char* LibavLibrary::loadProblem()
{
    return problemText().c_str();
}

bool LibavLibrary::load()
{
    // The handles are never closed: the functions are used for the rest of the run.
    void* util = open("avutil", LIBAVUTIL_VERSION_MAJOR);
    void* resample = util != nullptr ? open("swresample", LIBSWRESAMPLE_VERSION_MAJOR) : nullptr;
    void* scale = resample != nullptr ? open("swscale", LIBSWSCALE_VERSION_MAJOR) : nullptr;
    void* codec = scale != nullptr ? open("avcodec", LIBAVCODEC_VERSION_MAJOR) : nullptr;
    void* format = codec != nullptr ? open("avformat", LIBAVFORMAT_VERSION_MAJOR) : nullptr;
    if (format == nullptr) {
        return false;
    }
// Each function under its own name, in the library that has it.
#define GX_LIBAV_LOOK_UP(library, function) lookUp(library, #function, &function)
    return GX_LIBAV_LOOK_UP(format, avformat_alloc_context) && GX_LIBAV_LOOK_UP(format, avformat_open_input) &&
           GX_LIBAV_LOOK_UP(format, avformat_find_stream_info) && GX_LIBAV_LOOK_UP(format, avformat_close_input) &&
           GX_LIBAV_LOOK_UP(format, av_find_best_stream) && GX_LIBAV_LOOK_UP(format, av_read_frame) &&
           GX_LIBAV_LOOK_UP(format, av_guess_frame_rate) && GX_LIBAV_LOOK_UP(codec, avcodec_alloc_context3) &&
           GX_LIBAV_LOOK_UP(codec, avcodec_free_context) && GX_LIBAV_LOOK_UP(codec, avcodec_parameters_to_context) &&
           GX_LIBAV_LOOK_UP(codec, avcodec_open2) && GX_LIBAV_LOOK_UP(codec, avcodec_send_packet) &&
           GX_LIBAV_LOOK_UP(codec, avcodec_receive_frame) && GX_LIBAV_LOOK_UP(codec, av_packet_alloc) &&
           GX_LIBAV_LOOK_UP(codec, av_packet_free) && GX_LIBAV_LOOK_UP(codec, av_packet_unref) &&
           GX_LIBAV_LOOK_UP(util, av_log_set_level) && GX_LIBAV_LOOK_UP(util, av_strerror) &&
           GX_LIBAV_LOOK_UP(util, av_frame_alloc) && GX_LIBAV_LOOK_UP(util, av_frame_free) &&
           GX_LIBAV_LOOK_UP(util, av_frame_unref) && GX_LIBAV_LOOK_UP(util, av_get_media_type_string) &&
           GX_LIBAV_LOOK_UP(util, av_channel_layout_check) && GX_LIBAV_LOOK_UP(util, av_channel_layout_copy) &&
           GX_LIBAV_LOOK_UP(util, av_channel_layout_default) && GX_LIBAV_LOOK_UP(util, av_channel_layout_uninit) &&
           GX_LIBAV_LOOK_UP(scale, sws_getCachedContext) && GX_LIBAV_LOOK_UP(scale, sws_scale) &&
           GX_LIBAV_LOOK_UP(scale, sws_freeContext) && GX_LIBAV_LOOK_UP(resample, swr_alloc_set_opts2) &&
           GX_LIBAV_LOOK_UP(resample, swr_init) && GX_LIBAV_LOOK_UP(resample, swr_convert) &&
           GX_LIBAV_LOOK_UP(resample, swr_get_out_samples) && GX_LIBAV_LOOK_UP(resample, swr_free);
#undef GX_LIBAV_LOOK_UP
}

}  // namespace libav
