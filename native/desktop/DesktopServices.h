// DesktopServices: puts the desktop's real platform services in place of NativeAccessObjC's
// recording stubs, where the program starts: the device's music volume (through the game's
// audio), the movie player, sharing through the browser, the review prompt and page, analytics
// into the data directory, and the web pages with the daily recommendation. The store and the ads
// keep whatever is installed. Before the engine shuts down, shutDown lets go of what the services
// still hold of it (a movie still loaded, the recommendation alert). Main thread only.
#pragma once

#include "native/desktop/DesktopSettings.h"

class DesktopServices {
public:
    // Installs the services with the settings (by default the environment's).
    static void install(const DesktopSettings& settings = DesktopSettings::fromEnvironment());
    static void shutDown();
};
