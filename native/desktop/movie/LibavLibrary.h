// LibavLibrary: the functions of the libav libraries (libavformat, libavcodec, libavutil,
// libswscale, libswresample) that the movie decoder calls, looked up when the first movie is
// decoded instead of when the program starts. Those libraries and the codec libraries they pull
// in are about a hundred shared libraries that the title screen never needs, and loading and
// relocating them was a large share of the program's start. The decoder's thread loads them, so
// the frame loop never waits for them. The libraries stay loaded for the rest of the run.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace libav {

class LibavLibrary {
public:
    // The shared library files the functions come from, in the order they are opened.
    struct Files {
        std::string util;
        std::string resample;
        std::string scale;
        std::string codec;
        std::string format;
    };

    // The functions, loaded on the first call from any thread; null when a library or one of the
    // functions is missing (the reason is then in loadProblem). Later calls do not try again.
    static const LibavLibrary* get();
    // Why the libraries could not be loaded; empty when they were.
    static std::string loadProblem();
    // The files of the libav version this program was built against.
    static Files installedFiles();
    // Makes the next get() load the functions from these files: a test's stand-in for a machine
    // whose libav is missing or of another make. Only while no movie is being decoded; functions
    // loaded before stay usable.
    static void loadAgainFrom(Files files);

    // libavformat
    decltype(&::avformat_alloc_context) avformat_alloc_context = nullptr;
    decltype(&::avformat_free_context) avformat_free_context = nullptr;
    decltype(&::av_find_input_format) av_find_input_format = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::av_guess_frame_rate) av_guess_frame_rate = nullptr;
    decltype(&::avio_alloc_context) avio_alloc_context = nullptr;
    decltype(&::avio_context_free) avio_context_free = nullptr;
    // libavcodec
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    // libavutil
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_strerror) av_strerror = nullptr;
    decltype(&::av_malloc) av_malloc = nullptr;
    decltype(&::av_free) av_free = nullptr;
    decltype(&::av_freep) av_freep = nullptr;
    decltype(&::av_dict_set) av_dict_set = nullptr;
    decltype(&::av_dict_free) av_dict_free = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_get_media_type_string) av_get_media_type_string = nullptr;
    decltype(&::av_channel_layout_check) av_channel_layout_check = nullptr;
    decltype(&::av_channel_layout_copy) av_channel_layout_copy = nullptr;
    decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
    decltype(&::av_channel_layout_uninit) av_channel_layout_uninit = nullptr;
    decltype(&::av_image_alloc) av_image_alloc = nullptr;
    // libswscale
    decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    // libswresample
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
    decltype(&::swr_init) swr_init = nullptr;
    decltype(&::swr_convert) swr_convert = nullptr;
    decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
    decltype(&::swr_free) swr_free = nullptr;

private:
    LibavLibrary() = default;
    // Opens the libraries and looks every function up; false, with the reason, at the first one
    // missing.
    bool load(const Files& files, std::string* problem);
};

}  // namespace libav
