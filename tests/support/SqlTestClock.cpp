/*
 * Puts a copy of SQLite's default VFS in front of it, with only the clock replaced, so SQL time
 * functions can be given a fixed time.
 */
#include "tests/support/SqlTestClock.h"

#include <sqlite3.h>

#include <cmath>

namespace gx::test {

namespace {

constexpr const char* kClockVfsName = "gx-test-clock";
constexpr double kMillisecondsPerDay = 86400000.0;

sqlite3_vfs g_clockVfs;
sqlite3_vfs* g_realVfs = nullptr;
bool g_fixed = false;
double g_julianDay = 0.0;

int currentTimeInt64(sqlite3_vfs* /*vfs*/, sqlite3_int64* now)
{
    if (!g_fixed) {
        return g_realVfs->xCurrentTimeInt64(g_realVfs, now);
    }
    *now = static_cast<sqlite3_int64>(std::llround(g_julianDay * kMillisecondsPerDay));
    return SQLITE_OK;
}

int currentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_int64 milliseconds = 0;
    const int result = currentTimeInt64(vfs, &milliseconds);
    *now = static_cast<double>(milliseconds) / kMillisecondsPerDay;
    return result;
}

}  // namespace

void SqlTestClock::install()
{
    // A second run would find the copy as the default, and the real-time path would then call
    // itself without end.
    if (g_realVfs != nullptr) {
        return;
    }
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_clockVfs = *g_realVfs;
    g_clockVfs.zName = kClockVfsName;
    g_clockVfs.pNext = nullptr;
    g_clockVfs.xCurrentTime = currentTime;
    g_clockVfs.xCurrentTimeInt64 = currentTimeInt64;
    // The 1 makes it the default for connections opened from now on; those already open keep their
    // VFS.
    sqlite3_vfs_register(&g_clockVfs, 1);
}

void SqlTestClock::setJulianDay(double julianDay)
{
    g_fixed = true;
    g_julianDay = julianDay;
}

void SqlTestClock::useRealTime()
{
    g_fixed = false;
}

}  // namespace gx::test
