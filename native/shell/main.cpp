// The program's entry point: reads the command line and hands it to the application shell.
// See native/shell/PlayOptions.h for the options.
#include "native/shell/AppController.h"
#include "native/shell/PlayOptions.h"

int main(int argc, char** argv)
{
    native::PlayOptions options;
    if (!native::parsePlayOptions(argc, argv, &options)) {
        return native::kExitUsage;
    }
    return native::AppController(options).run();
}
