// Movies the movie tests make for themselves: an MP4 file (MPEG-4 video, optionally an AAC sound
// track of a steady tone; another container or video codec on request) whose every frame is filled
// with one colour chosen per frame, encoded with the libav libraries.
#pragma once

// <cstdint> first: libav's headers need its constant macros in C++.
#include <cstdint>
#include <functional>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "engine/core/math/gxColor.h"

namespace desktop::test {

struct TestMovie {
    int width = 160;
    int height = 120;
    int frames = 20;
    int framesPerSecond = 10;
    bool withSound = false;
    // libavformat's name of the container and the video encoder; the game's movie is both of these.
    const char* container = "mp4";
    AVCodecID videoCodec = AV_CODEC_ID_MPEG4;
    // The colour of frame i.
    std::function<gx::gxColor3B(int frame)> colourOf;
};

// Writes the movie; false (with the reason on the test's output) when it cannot be encoded.
bool writeTestMovie(const std::string& path, const TestMovie& movie);

}  // namespace desktop::test
