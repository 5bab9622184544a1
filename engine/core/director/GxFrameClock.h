// The director's time source. Frame times are measured from it at the start of every frame. The
// program's clock is monotonic, so a change of the wall clock never gives a huge or negative frame
// time; tests install a clock of their own.
#pragma once

#include <cstdint>

namespace gx {

// A point in time as whole seconds and microseconds.
struct GxTimeRecord {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

class GxFrameClock {
public:
    virtual ~GxFrameClock() = default;
    // False when the time cannot be read; the record is then left as it was.
    virtual bool now(GxTimeRecord* out) = 0;
};

// The process's monotonic clock (CLOCK_MONOTONIC).
GxFrameClock* monotonicFrameClock();

// b - a in seconds.
double secondsBetween(const GxTimeRecord& a, const GxTimeRecord& b);

}  // namespace gx
