// Movies the movie tests make for themselves: an MP4 file (MPEG-4 video, optionally an AAC sound
// track of a steady tone; another container or video codec on request) whose every frame is filled
// with one colour chosen per frame, encoded with the libav libraries. On request the pictures change
// their size part-way, as a damaged stream may.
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
    // When above 0, the frames from this one on are laterWidth x laterHeight: a second encoder
    // writes them into the same stream, the new size told only in the headers of its key frames.
    int sizeChangesAt = 0;
    int laterWidth = 0;
    int laterHeight = 0;
};

// Writes the movie; false (with the reason on the test's output) when it cannot be encoded.
bool writeTestMovie(const std::string& path, const TestMovie& movie);

}  // namespace desktop::test
