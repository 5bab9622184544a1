// GxScrollViewDelegate is the observer of a scroll view: it hears when the container moved, when
// it came to rest or was placed at once, and when a pinch changed its scale. The table view is
// its own scroll delegate; the game's screens that use a scroll view directly implement it.
#pragma once

namespace gx::extension {

class GxScrollView;

class GxScrollViewDelegate {
public:
    virtual ~GxScrollViewDelegate() = default;

    // After every movement by a drag, every deceleration step and every frame of an animated
    // offset change.
    virtual void onScrolled(GxScrollView* /*view*/) {}
    // When the offset was set at once, at the end of an animated offset change, and when the last
    // touch ends or is cancelled without a deceleration starting.
    virtual void onScrollStopped(GxScrollView* view) = 0;
    // When a pinch or applyZoom changed the scale, before the offset is corrected.
    virtual void onZoomed(GxScrollView* view) = 0;
};

}  // namespace gx::extension
