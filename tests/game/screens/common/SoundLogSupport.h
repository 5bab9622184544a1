// The sound effects a step of a screen test plays, read from the engine log: the tests' resources
// hold no sounds, so every effect played is logged as a missing file. The audio engine is ended
// before the step, so that a sound already played earlier in the test is logged again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/extensions/audio/SimpleAudioEngine.h"

namespace gx::test {

// The base names of the effects the step plays, in order (a name played twice in one step counts
// once).
template <class Step>
std::vector<std::string> soundsOf(Step step)
{
    gxaudio::SimpleAudioEngine::end();
    testing::internal::CaptureStdout();
    step();
    const std::string log = testing::internal::GetCapturedStdout();
    std::vector<std::string> sounds;
    const std::string marker = "no sound file \"";
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const size_t begin = at + marker.size();
        const size_t end = log.find('"', begin);
        std::string name = log.substr(begin, end - begin);
        const size_t dot = name.rfind('.');
        sounds.push_back(dot == std::string::npos ? name : name.substr(0, dot));
    }
    return sounds;
}

}  // namespace gx::test
