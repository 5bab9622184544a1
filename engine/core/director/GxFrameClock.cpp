/*
 * Reads the monotonic clock into second and microsecond records and turns two such records into a
 * span in seconds.
 */
#include "engine/core/director/GxFrameClock.h"

#include <ctime>

namespace gx {

namespace {

constexpr int32_t kNanosecondsPerMicrosecond = 1000;
constexpr double kMicrosecondsPerSecond = 1000000.0;

class GxMonotonicClock : public GxFrameClock {
public:
    bool now(GxTimeRecord* out) override
    {
        timespec time{};
        if (clock_gettime(CLOCK_MONOTONIC, &time) != 0) {
            return false;
        }
        out->seconds = static_cast<int32_t>(time.tv_sec);
        // The division cuts downwards: 1,999 ns becomes 1 microsecond.
        out->microseconds = static_cast<int32_t>(time.tv_nsec / kNanosecondsPerMicrosecond);
        return true;
    }
};

}  // namespace

GxFrameClock* monotonicFrameClock()
{
    static GxMonotonicClock clock;
    return &clock;
}

double secondsBetween(const GxTimeRecord& a, const GxTimeRecord& b)
{
    // Widened before subtracting so 32-bit values cannot overflow. The microsecond part may be
    // negative: 1 s 900000 to 2 s 100000 gives 1 - 0.8 = 0.2.
    const int64_t seconds = static_cast<int64_t>(b.seconds) - a.seconds;
    const int64_t microseconds = static_cast<int64_t>(b.microseconds) - a.microseconds;
    return static_cast<double>(seconds) + static_cast<double>(microseconds) / kMicrosecondsPerSecond;
}

}  // namespace gx
