// The interface of the application object: the platform calls the life-cycle handlers the game
// supplies, and the director retimes the frame loop through setAnimationInterval.
#pragma once

namespace gx {

class GxApplicationProtocol {
public:
    virtual ~GxApplicationProtocol() = default;

    // True starts the frame loop.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual void setAnimationInterval(double seconds) = 0;
};

}  // namespace gx
