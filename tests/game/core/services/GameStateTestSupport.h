// The fixture of the game-state tests: the documents directory (and with it "sqlite.db") is a
// fresh temporary directory, the database clock is the test clock, and helpers read single
// values back with the game's own statement class. The game's process-wide state starts afresh
// for each test (FreshGameState.h), whether the test runs in a process of its own or after others.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/core/services/Common.h"
#include "game/platform/NativeService.h"
#include "game/core/services/SqlStatement.h"
#include "tests/game/core/services/GameSqlSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/support/SqlTestClock.h"

namespace gx::test {

// 2013-06-01 12:00:00 UTC as a Julian day number.
constexpr double kTestJulianDay = 2456445.0;

class GameStateTest : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        freshGameState();
        SqlTestClock::setJulianDay(kTestJulianDay);
    }

    std::string databasePath() const { return documents.path() + "sqlite.db"; }

    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
};

}  // namespace gx::test

// Readable requests in failure messages.
inline void PrintTo(const NativeRequest& request, std::ostream* out)
{
    *out << describe(request);
}
