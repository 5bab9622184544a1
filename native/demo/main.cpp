// The engine demo's entry point: reads the command line (the play program's options, see
// native/shell/PlayOptions.h) and runs the demo.
#include "native/demo/DemoProgram.h"
#include "native/shell/PlayOptions.h"

int main(int argc, char** argv)
{
    native::PlayOptions options;
    if (!native::parsePlayOptions(argc, argv, &options)) {
        return native::kExitUsage;
    }
    return native::DemoProgram(options).run();
}
