/*
 * Binds the libav functions at run time. The first get() has load() open five shared libraries and
 * fill one function pointer per name; later calls return the remembered outcome, good or bad. That
 * outcome lives in one process-wide Loaded, which get(), loadProblem() and loadAgainFrom() share
 * under its mutex. loadProblem() is meaningful after get() has returned null, and loadAgainFrom()
 * clears the outcome so that the next get() loads afresh.
 */
#include "native/desktop/movie/LibavLibrary.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace libav {

namespace {

// What get() hands out and why, behind one lock: the first get() loads, loadAgainFrom starts over.
struct Loaded {
    // Held during the whole load, so a second thread in get() waits for the finished result
    // instead of seeing half-filled pointers.
    std::mutex mutex;
    // True after a failed load as well: tried with a null current means the load failed.
    bool tried = false;
    LibavLibrary::Files files = LibavLibrary::installedFiles();
    const LibavLibrary* current = nullptr;
    std::string problem;
    // Every set of functions ever loaded, kept so a caller still holding one never sees it freed.
    std::vector<std::unique_ptr<const LibavLibrary>> kept;
};

Loaded& loaded()
{
    // Never destroyed: a decoder's thread may still be finishing while the program exits.
    static Loaded* const state = new Loaded();
    return *state;
}

// The file name with its major version, within which libav keeps its binary interface: "avutil"
// and 58 give "libavutil.so.58".
std::string sharedName(const char* library, int major)
{
    return std::string("lib") + library + ".so." + std::to_string(major);
}

// Opens the library; null, with the reason, when it cannot be.
void* open(const std::string& file, std::string* problem)
{
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the open
    // instead of a later call. RTLD_LOCAL keeps its symbols out of the global scope, so lookUp
    // needs the handle.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once into a variable, because dlerror clears its message when called.
        const char* reason = dlerror();
        *problem = reason != nullptr ? reason : file + " cannot be opened";
    }
    return handle;
}

// Function is deduced from the slot, so each address is cast to the type its member declares. Only
// the name is checked; a different signature under the same name would go unnoticed.
template <class Function>
bool lookUp(void* library, const char* name, Function* slot, std::string* problem)
{
    *slot = reinterpret_cast<Function>(dlsym(library, name));
    if (*slot == nullptr) {
        *problem = std::string("they have no ") + name;
        return false;
    }
    return true;
}

}  // namespace

const LibavLibrary* LibavLibrary::get()
{
    Loaded& state = loaded();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.tried) {
        return state.current;
    }
    state.tried = true;
    std::unique_ptr<LibavLibrary> library(new LibavLibrary());
    std::string problem;
    // On failure the partly filled object is freed on return, and current stays null for later
    // calls.
    if (!library->load(state.files, &problem)) {
        state.problem = "the libav libraries cannot be loaded: " + problem;
        return nullptr;
    }
    // libav would report damaged data on the standard error stream; the decoder reports it.
    library->av_log_set_level(AV_LOG_QUIET);
    // Taken before the move empties library. The object itself stays put when kept grows, since
    // the vector moves only the owning pointers.
    state.current = library.get();
    state.kept.push_back(std::move(library));
    return state.current;
}

std::string LibavLibrary::loadProblem()
{
    Loaded& state = loaded();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.problem;
}

LibavLibrary::Files LibavLibrary::installedFiles()
{
    // The order must match the members of Files, which are filled by position.
    return Files{sharedName("avutil", LIBAVUTIL_VERSION_MAJOR), sharedName("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        sharedName("swscale", LIBSWSCALE_VERSION_MAJOR), sharedName("avcodec", LIBAVCODEC_VERSION_MAJOR),
        sharedName("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

void LibavLibrary::loadAgainFrom(Files files)
{
    Loaded& state = loaded();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.files = std::move(files);
    // kept is left alone, so pointers from an earlier get() remain valid.
    state.tried = false;
    state.current = nullptr;
    state.problem.clear();
}

bool LibavLibrary::load(const Files& files, std::string* problem)
{
    // The handles are never closed: the functions are used for the rest of the run.
    void* util = open(files.util, problem);
    // Dependencies are opened before the libraries that use them. After a failure the remaining
    // handles stay null, so testing format covers all five and problem keeps the first reason.
    void* resample = util != nullptr ? open(files.resample, problem) : nullptr;
    void* scale = resample != nullptr ? open(files.scale, problem) : nullptr;
    void* codec = scale != nullptr ? open(files.codec, problem) : nullptr;
    void* format = codec != nullptr ? open(files.format, problem) : nullptr;
    if (format == nullptr) {
        return false;
    }
// Each function under its own name, in the library that has it.
#define GX_LIBAV_LOOK_UP(library, function) lookUp(library, #function, &function, problem)
    // Inside this class each name means the member, which hides libav's global function, so
    // nothing here links against libav. The chain stops at the first missing name, for example
    // with "they have no sws_scale". A function added to the header needs its entry here too, or
    // its pointer stays null.
    return GX_LIBAV_LOOK_UP(format, avformat_alloc_context) && GX_LIBAV_LOOK_UP(format, avformat_free_context) &&
           GX_LIBAV_LOOK_UP(format, av_find_input_format) && GX_LIBAV_LOOK_UP(format, avformat_open_input) && GX_LIBAV_LOOK_UP(format, avformat_find_stream_info) &&
           GX_LIBAV_LOOK_UP(format, avformat_close_input) && GX_LIBAV_LOOK_UP(format, av_find_best_stream) &&
           GX_LIBAV_LOOK_UP(format, av_read_frame) && GX_LIBAV_LOOK_UP(format, av_guess_frame_rate) &&
           GX_LIBAV_LOOK_UP(format, avio_alloc_context) && GX_LIBAV_LOOK_UP(format, avio_context_free) &&
           GX_LIBAV_LOOK_UP(codec, avcodec_alloc_context3) && GX_LIBAV_LOOK_UP(codec, avcodec_free_context) &&
           GX_LIBAV_LOOK_UP(codec, avcodec_parameters_to_context) && GX_LIBAV_LOOK_UP(codec, avcodec_open2) &&
           GX_LIBAV_LOOK_UP(codec, avcodec_send_packet) && GX_LIBAV_LOOK_UP(codec, avcodec_receive_frame) &&
           GX_LIBAV_LOOK_UP(codec, av_packet_alloc) && GX_LIBAV_LOOK_UP(codec, av_packet_free) &&
           GX_LIBAV_LOOK_UP(codec, av_packet_unref) && GX_LIBAV_LOOK_UP(util, av_log_set_level) &&
           GX_LIBAV_LOOK_UP(util, av_strerror) && GX_LIBAV_LOOK_UP(util, av_malloc) && GX_LIBAV_LOOK_UP(util, av_free) &&
           GX_LIBAV_LOOK_UP(util, av_freep) && GX_LIBAV_LOOK_UP(util, av_dict_set) &&
           GX_LIBAV_LOOK_UP(util, av_dict_free) && GX_LIBAV_LOOK_UP(util, av_frame_alloc) &&
           GX_LIBAV_LOOK_UP(util, av_frame_free) && GX_LIBAV_LOOK_UP(util, av_frame_unref) &&
           GX_LIBAV_LOOK_UP(util, av_get_media_type_string) && GX_LIBAV_LOOK_UP(util, av_channel_layout_check) &&
           GX_LIBAV_LOOK_UP(util, av_channel_layout_copy) && GX_LIBAV_LOOK_UP(util, av_channel_layout_default) &&
           GX_LIBAV_LOOK_UP(util, av_channel_layout_uninit) && GX_LIBAV_LOOK_UP(util, av_image_alloc) &&
           GX_LIBAV_LOOK_UP(scale, sws_getCachedContext) &&
           GX_LIBAV_LOOK_UP(scale, sws_scale) && GX_LIBAV_LOOK_UP(scale, sws_freeContext) &&
           GX_LIBAV_LOOK_UP(resample, swr_alloc_set_opts2) && GX_LIBAV_LOOK_UP(resample, swr_init) &&
           GX_LIBAV_LOOK_UP(resample, swr_convert) && GX_LIBAV_LOOK_UP(resample, swr_get_out_samples) &&
           GX_LIBAV_LOOK_UP(resample, swr_free);
#undef GX_LIBAV_LOOK_UP
}

}  // namespace libav
