// Where the frame loop learns that the display has refreshed. The window's source follows the
// display's vertical blank when presenting waits for it and a 60 Hz monotonic clock otherwise; the
// headless program paces by the clock, or runs a fixed number of frames without waiting.
#pragma once

#include <cstdint>

#include "engine/core/director/GxFrameClock.h"

namespace gx {

class GxRefreshSource {
public:
    virtual ~GxRefreshSource() = default;

    // Blocks until the display has refreshed at least once since the previous call and returns
    // how many refreshes passed (at least 1).
    virtual int waitForRefreshes() = 0;
};

// Every call is one refresh, at once: frames as fast as the machine draws them. As the director's
// clock it tells the time of those refreshes, a sixtieth of a second apart, so that what a counted
// run shows after its frames is the same however fast or loaded the machine that drew them.
class GxImmediateRefreshSource : public GxRefreshSource, public GxFrameClock {
public:
    static constexpr int kRefreshesPerSecond = 60;

    int waitForRefreshes() override;
    bool now(GxTimeRecord* out) override;

private:
    int64_t m_refreshes = 0;
};

}  // namespace gx
