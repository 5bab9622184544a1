// The engine demo program: a small example of the engine on its own, kept beside the game. It
// opens the surface the command line asks for (the options of the play program; the window is
// 640x960 by default), launches the demo's application object on the frame loop and runs until
// the window closes, the process is told to stop (headless) or the frame count is reached; then it
// writes the screenshot when one is asked for and shuts the engine down.
#pragma once

#include "native/shell/PlayOptions.h"

namespace native {

class DemoProgram {
public:
    explicit DemoProgram(const PlayOptions& options);

    // The process's exit code: 0 after a clean run, 1 when the surface, the scene or the
    // screenshot fails.
    int run();

private:
    PlayOptions m_options;
};

}  // namespace native
