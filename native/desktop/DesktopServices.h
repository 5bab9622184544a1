// DesktopServices: puts the desktop's real platform services in place of NativeAccessObjC's
// recording stubs, where the program starts: the device (music volume through the game's audio),
// the movie player, sharing through the browser, the review prompt and page, analytics into the
// data directory and the web pages. The store and the ads keep whatever is installed. Each time
// the application becomes active (at launch and on every return to the foreground), the shell
// calls applicationDidBecomeActive, which makes a new daily recommendation alert and notifies it;
// the one made before is let go (its queued work still runs). Main thread only.
#pragma once

#include "native/desktop/DesktopSettings.h"

class TextADAlertView;

class DesktopServices {
public:
    // Installs the services with the settings (by default the environment's).
    static void install(const DesktopSettings& settings = DesktopSettings::fromEnvironment());
    static void applicationDidBecomeActive();
    // Lets go of the current recommendation alert and removes a movie still loaded, before the
    // director shuts down.
    static void shutDown();

    // The recommendation alert of the last activation; null before one or after shutDown.
    static TextADAlertView* currentRecommendation();
};
