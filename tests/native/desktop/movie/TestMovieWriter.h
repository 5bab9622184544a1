// Movies the movie tests make for themselves: an MP4 file (MPEG-4 video, optionally an AAC sound
// track of a steady tone) whose every frame is filled with one colour chosen per frame, encoded
// with the libav libraries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math/gxColor.h"

namespace desktop::test {

struct TestMovie {
    int width = 160;
    int height = 120;
    int frames = 20;
    int framesPerSecond = 10;
    bool withSound = false;
    // The colour of frame i.
    std::function<gx::gxColor3B(int frame)> colourOf;
};

// Writes the movie; false (with the reason on the test's output) when it cannot be encoded.
bool writeTestMovie(const std::string& path, const TestMovie& movie);

}  // namespace desktop::test
