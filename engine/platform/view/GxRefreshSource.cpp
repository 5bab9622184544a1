/*
 * Derives time purely from the number of waitForRefreshes calls, without sleeping.
 */
#include "engine/platform/view/GxRefreshSource.h"

namespace gx {

int GxImmediateRefreshSource::waitForRefreshes()
{
    ++m_refreshes;
    return 1;
}

bool GxImmediateRefreshSource::now(GxTimeRecord* out)
{
    constexpr int64_t kMicrosecondsPerSecond = 1000000;
    // Multiplying first keeps the fraction: 90 refreshes give 1500000, so 1 s and 500000 µs.
    const int64_t micro = m_refreshes * kMicrosecondsPerSecond / kRefreshesPerSecond;
    out->seconds = static_cast<int32_t>(micro / kMicrosecondsPerSecond);
    out->microseconds = static_cast<int32_t>(micro % kMicrosecondsPerSecond);
    return true;
}

}  // namespace gx
