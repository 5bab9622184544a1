// The program's shell: opens the platform view the options ask for (the SDL window, or the
// headless EGL surface), installs the frame loop as the display-link driver, launches the
// application delegate and runs the loop until the window closes, the process is told to stop
// (headless) or the frame count is reached; then writes the screenshot when one is asked for and
// shuts the engine down.
#pragma once

#include "native/shell/PlayOptions.h"

namespace gx {
class GxEventPump;
class GxRefreshSource;
}  // namespace gx

namespace native {

constexpr int kExitSuccess = 0;
// The window, the GL context or the scene could not start, or the screenshot was not written.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

class AppController {
public:
    explicit AppController(const PlayOptions& options);

    // The process's exit code.
    int run();

private:
    int runWindow();
    int runHeadless();
    // Launches the delegate and runs the frame loop over the open platform view. False when the
    // delegate did not start the loop.
    bool launchAndRun(gx::GxRefreshSource* source, gx::GxEventPump* pump);
    // The desktop's store in place of the recording stub, answering as the mode says.
    static void installStore(LocalStore::Mode mode);
    // Shuts the director down; it closes the view and tears down the autorelease pools.
    static void shutDownEngine();

    PlayOptions m_options;
};

}  // namespace native
