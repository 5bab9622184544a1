#include "engine/platform/view/GxRefreshClock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace gx {

namespace {

class SystemMonotonicTime : public GxMonotonicTime {
public:
    double now() override
    {
        timespec time{};
        clock_gettime(CLOCK_MONOTONIC, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }

    void sleepUntil(double deadline) override
    {
        timespec until{};
        until.tv_sec = static_cast<time_t>(deadline);
        until.tv_nsec = static_cast<long>((deadline - static_cast<double>(until.tv_sec)) * 1e9);
        if (until.tv_nsec >= 1000000000L) {
            until.tv_nsec = 999999999L;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
};

// A present that returned sooner than this after the last refresh did not wait for a blank.
constexpr double kBlankWaitThreshold = GxRefreshClock::kRefreshPeriod / 2.0;

}  // namespace

GxMonotonicTime* systemMonotonicTime()
{
    static SystemMonotonicTime time;
    return &time;
}

GxRefreshClock::GxRefreshClock(GxMonotonicTime* time)
    : m_time(time != nullptr ? time : systemMonotonicTime())
{
}

void GxRefreshClock::notePresentInStepWithDisplay()
{
    m_presented = true;
    m_presentTime = m_time->now();
}

int GxRefreshClock::periodsSinceLastRefresh(double time) const
{
    const double periods = std::floor((time - m_lastRefresh) / kRefreshPeriod);
    if (!(periods > 0.0)) {
        return 0;
    }
    return periods >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(periods);
}

int GxRefreshClock::waitForRefreshes()
{
    double now = m_time->now();
    if (!m_started) {
        m_started = true;
        m_lastRefresh = now;
    }
    if (m_presented) {
        m_presented = false;
        if (m_presentTime - m_lastRefresh >= kBlankWaitThreshold) {
            // The blank the present waited for is a refresh: count from it, with any whole
            // periods that passed since (a slow frame) and the ones before it.
            const double blanks = std::round((m_presentTime - m_lastRefresh) / kRefreshPeriod);
            m_lastRefresh = m_presentTime;
            const int later = periodsSinceLastRefresh(now);
            m_lastRefresh += later * kRefreshPeriod;
            const double total = std::max(1.0, blanks) + later;
            return total >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(total);
        }
    }
    const double due = m_lastRefresh + kRefreshPeriod;
    while (now < due) {
        m_time->sleepUntil(due);
        now = m_time->now();
    }
    // At least the one that was due, whatever the rounding of the division says.
    const int refreshes = std::max(1, periodsSinceLastRefresh(now));
    m_lastRefresh += refreshes * kRefreshPeriod;
    return refreshes;
}

}  // namespace gx
