// Where the frame loop learns that the display has refreshed. The window's source follows the
// display's vertical blank when presenting waits for it and a 60 Hz monotonic clock otherwise; the
// headless program paces by the clock, or runs a fixed number of frames without waiting.
#pragma once

namespace gx {

class GxRefreshSource {
public:
    virtual ~GxRefreshSource() = default;

    // Blocks until the display has refreshed at least once since the previous call and returns
    // how many refreshes passed (at least 1).
    virtual int waitForRefreshes() = 0;
};

// Every call is one refresh, at once: frames as fast as the machine draws them.
class GxImmediateRefreshSource : public GxRefreshSource {
public:
    int waitForRefreshes() override { return 1; }
};

}  // namespace gx
