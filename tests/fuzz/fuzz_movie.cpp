// Movies from memory, through the movie player's own decoder with its limits (the kinds of file it
// reads, bytes that do not begin with an MP4 file type box refused before libav sees them, the
// largest picture, the longest sound track, the damaged packets it tolerates): each
// input is decoded with the sound track of a stereo device, and its frames are taken as the player
// takes them until the movie ends or kMaxFrames have come, as if the player skipped the rest.
// Every frame taken must be a whole picture of the movie's size, opaque in every pixel (the movie
// has no alpha, so a pixel that is not was left unconverted), and the sound whole stereo frames.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "native/desktop/movie/LibavLibrary.h"
#include "native/desktop/movie/MovieDecoder.h"

namespace {

constexpr MovieDecoder::SoundFormat kDevice{44100, 2};
// Enough for the decoder to fill and refill its queue a few times.
constexpr int kMaxFrames = 12;
constexpr auto kPoll = std::chrono::microseconds(100);

void check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

}  // namespace

// The player loads libav when its first movie is decoded; here it is loaded at the start, so that
// the start-up code of libav and the codec libraries under it runs before any input: the valgrind
// check runs the program's start-up alone, with no input, to tell a CPU it cannot run them on
// (tools/memory-check).
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    if (libav::LibavLibrary::get() == nullptr) {
        std::fprintf(stderr, "fuzz_movie: %s\n", libav::LibavLibrary::loadProblem().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) {
        return 0;
    }
    MovieDecoder decoder(std::vector<uint8_t>(data, data + size), kDevice);
    std::vector<uint8_t> pixels;
    int taken = 0;
    while (decoder.state() != MovieDecoder::State::kFailed && taken < kMaxFrames && !decoder.exhausted()) {
        if (!decoder.takeFrame(std::numeric_limits<double>::max(), &pixels)) {
            std::this_thread::sleep_for(kPoll);
            continue;
        }
        ++taken;
        check(decoder.width() > 0 && decoder.width() <= MovieDecoder::kMaxSide && decoder.height() > 0 &&
              decoder.height() <= MovieDecoder::kMaxSide);
        check(pixels.size() == static_cast<size_t>(decoder.width()) * static_cast<size_t>(decoder.height()) * 4);
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
            check(pixels[alpha] == 255);
        }
    }
    if (taken > 0) {
        const std::vector<int16_t> sound = decoder.takeSound();
        check(sound.size() % kDevice.channels == 0);
        check(sound.size() <= static_cast<size_t>(kDevice.rate) * kDevice.channels * MovieDecoder::kMaxSoundSeconds);
    }
    return 0;
}
