// The engine demo's application object: once the platform view is open and the frame loop is
// installed, launching shows the play scene at the design resolution (half the default window,
// letterboxed by show-all on the taller window) through the engine's GL view, with the statistics
// display on.
#pragma once

#include "engine/platform/app/GxApplication.h"

namespace native {

// The design resolution in points.
constexpr float kDesignWidth = 320.0f;
constexpr float kDesignHeight = 480.0f;

class DemoAppDelegate : public gx::GxApplication {
public:
    // False (with one log line) when no platform view is open or the scene cannot be made.
    bool didFinishLaunching() override;
    // The frame loop stops drawing while the program is in the background.
    void didEnterBackground() override;
    void willEnterForeground() override;
};

}  // namespace native
