/*
 * Copies the system's wall-clock time into the caller's record, with seconds and microseconds each
 * narrowed to 32 bits.
 */
#include "engine/platform/app/GxTimeOfDay.h"

#include <sys/time.h>

namespace gx {

int readTimeOfDay(GxTimeRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    record->seconds = static_cast<int32_t>(now.tv_sec);
    record->microseconds = static_cast<int32_t>(now.tv_usec);
    return 0;
}

}  // namespace gx
