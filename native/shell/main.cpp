// The game's entry point: reads the command line and hands it to the application shell. The
// window is the tall phone's, 640x1136, unless --size asks for another. See
// native/shell/PlayOptions.h for the options.
#include "engine/platform/app/GxDevice.h"
#include "native/shell/AppController.h"
#include "native/shell/PlayOptions.h"

int main(int argc, char** argv)
{
    native::PlayOptions options;
    options.mode = *gx::findScreenMode(640, 1136);
    if (!native::parsePlayOptions(argc, argv, &options)) {
        return native::kExitUsage;
    }
    return native::AppController(options).run();
}
