// The database's clock for tests. The game takes every "now" from SQLite (julianday('now')), so
// a test that needs a known time installs this clock before the first connection opens: it makes
// SQLite's default file system a copy of the normal one whose current time is the one the test
// sets. Until a time is set the clock runs on the real time.
#pragma once

namespace gx::test {

constexpr double kSecondsPerDay = 86400.0;

class SqlTestClock {
public:
    // Makes the test clock SQLite's default; connections opened from then on use it.
    static void install();
    // Every "now" of the database becomes this Julian day number.
    static void setJulianDay(double julianDay);
    // Back to the real time.
    static void useRealTime();
};

}  // namespace gx::test
