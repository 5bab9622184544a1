// The director of this platform: the display-link driver calls its main loop at every firing,
// and its animation runs between startAnimation and stopAnimation.
#pragma once

#include "engine/core/director/GxDirector.h"

namespace gx {

class GxDisplayLinkDirector : public GxDirector {
public:
    GxDisplayLinkDirector() = default;

    // Shuts down when asked; otherwise, while animating, one frame and then the frame's
    // autorelease pool is drained. While stopped it does nothing at all.
    void mainLoop() override;
    // Measures the next frame from now and hands the interval to the application.
    void startAnimation() override;
    void stopAnimation() override;
    // Restarts the animation with the new interval when it runs.
    void setAnimationInterval(double seconds) override;

    bool isInvalidated() const { return m_invalidated; }

private:
    // True while the animation is stopped.
    bool m_invalidated = false;
};

}  // namespace gx
