// The play program's command line:
//   --headless            draw on an EGL pbuffer, no display needed
//   --frames N            end after N frames (headless: as fast as they draw, each moving the
//                         animations on by a sixtieth of a second)
//   --screenshot PATH     with --headless: write the last frame as a PNG
//   --size WxH            320x480, 640x960 (the default) or 640x1136
//   --language LOCALE     the preferred locale instead of the environment's, e.g. pt_BR
//   --store MODE          how the desktop store answers: ask (the default), buy, cancel, refuse,
//                         fail or invalid (see native/store/LocalStore.h)
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/app/GxDevice.h"
#include "native/store/LocalStore.h"

namespace native {

constexpr uint64_t kMaxFrames = 1000000000ULL;

// The exit codes of the programs.
constexpr int kExitSuccess = 0;
// The window, the GL context or the first scene could not start, or the screenshot was not written.
constexpr int kExitFailure = 1;
// A malformed command line.
constexpr int kExitUsage = 2;
// The game's master data did not parse: its error was shown and no game started.
constexpr int kExitMasterData = 3;
// The game ran but could not save the game state (the player was told).
constexpr int kExitNotSaved = 4;

struct PlayOptions {
    bool headless = false;
    // 0 runs until the window closes (headless: until the process is told to stop).
    uint64_t frames = 0;
    std::string screenshotPath;
    gx::GxScreenMode mode = gx::kDefaultScreenMode;
    std::string locale;
    LocalStore::Mode storeMode = LocalStore::Mode::Ask;
};

// False with one log line for an unknown option, a missing or malformed value, or a screenshot
// asked of the window mode.
bool parsePlayOptions(int argc, const char* const* argv, PlayOptions* options);

}  // namespace native
