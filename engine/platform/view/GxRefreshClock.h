// GxRefreshClock counts display refreshes of a 60 Hz display on a monotonic clock, sleeping
// until the next one is due. When the window presents in step with the display (vsync), the
// present that waited for a vertical blank marks a real refresh and the clock counts on from it,
// so frames follow the display instead of drifting against it; a present that did not wait (no
// vsync, as under a virtual X server) changes nothing and the clock alone paces the loop.
#pragma once

#include "engine/platform/view/GxRefreshSource.h"

namespace gx {

// The time the clock reads and sleeps on, in seconds. Tests supply a time of their own.
class GxMonotonicTime {
public:
    virtual ~GxMonotonicTime() = default;
    virtual double now() = 0;
    // Returns at `deadline` or later; may return early when interrupted.
    virtual void sleepUntil(double deadline) = 0;
};

// CLOCK_MONOTONIC.
GxMonotonicTime* systemMonotonicTime();

class GxRefreshClock : public GxRefreshSource {
public:
    static constexpr double kRefreshPeriod = 1.0 / 60.0;

    explicit GxRefreshClock(GxMonotonicTime* time = systemMonotonicTime());

    // The first call counts from the moment it is made.
    int waitForRefreshes() override;
    // Called right after a present that was asked to wait for the vertical blank.
    void notePresentInStepWithDisplay();

private:
    // Whole refresh periods from the last counted refresh to `time`, at most INT_MAX.
    int periodsSinceLastRefresh(double time) const;

    GxMonotonicTime* m_time;
    bool m_started = false;
    // When the last counted refresh happened.
    double m_lastRefresh = 0.0;
    bool m_presented = false;
    double m_presentTime = 0.0;
};

}  // namespace gx
