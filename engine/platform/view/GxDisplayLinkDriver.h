// The display-link driver calls the director's main loop in step with the display's refresh. The
// platform installs one (the window's or the headless one); the application starts it at launch
// and retimes it whenever the director's animation interval changes.
#pragma once

namespace gx {

class GxDisplayLinkDriver {
public:
    virtual ~GxDisplayLinkDriver() = default;

    // From now on the director's mainLoop runs at every firing.
    virtual void startFrameLoop() = 0;
    // Replaces the current link by one that fires every `refreshes` display refreshes (at least 1).
    virtual void setFrameInterval(int refreshes) = 0;
    virtual void stopFrameLoop() = 0;
};

// The process-wide driver, not owned; null uninstalls.
void installDisplayLinkDriver(GxDisplayLinkDriver* driver);
GxDisplayLinkDriver* installedDisplayLinkDriver();

}  // namespace gx
