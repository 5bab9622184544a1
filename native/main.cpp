// The program's entry point: reads the command line and hands it to the application shell.
// See native/PlayOptions.h for the options.
#include "native/AppController.h"
#include "native/PlayOptions.h"

int main(int argc, char** argv)
{
    native::PlayOptions options;
    if (!native::parsePlayOptions(argc, argv, &options)) {
        return native::kExitUsage;
    }
    return native::AppController(options).run();
}
