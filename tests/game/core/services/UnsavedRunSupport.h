// A run that comes to be unable to save in the middle of play, for the tests of what the screens do
// then: the save found damaged by a statement (a few bytes over a table's root page, as a failing
// disk writes them, met by the next read of that table), or a carry into a new save that waits for
// a later start. Either way the game's connection writes nothing more in the run. Each case plays
// on a save of its own, with the game's tables and first-launch rows, so the next case starts on a
// save that can be written.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "tests/game/core/services/GameSqlSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"

namespace gx::test {

enum class UnsavedRun {
    DamagedInPlay,
    CarryWaits,
};

struct UnsavedRunCase {
    const char* name;
    UnsavedRun how;
};

inline constexpr UnsavedRunCase kUnsavedRuns[] = {
    {"the save found damaged during play", UnsavedRun::DamagedInPlay},
    {"a carry waiting for a later start", UnsavedRun::CarryWaits},
};

// The game's connection on a new save of its own while it lives.
class CaseGame {
public:
    CaseGame()
    {
        EXPECT_TRUE(Common::getInstance()->database.reopen());
        EXPECT_TRUE(createGameTables());
        EXPECT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
    }

private:
    CaseSave m_save;
};

// From now on the game cannot save, in the way given. The table damaged is one no screen under
// test reads, so what they read stays as it was.
inline void stopSaving(UnsavedRun how)
{
    SqlDatabase& database = Common::getInstance()->database;
    if (how == UnsavedRun::CarryWaits) {
        database.waitForCarry();
    } else {
        const std::string path = sqlite3_db_filename(database.connection(), "main");
        // Flushed first, so that the damage is read from the file, not from SQLite's cache.
        ASSERT_TRUE(database.reopen());
        ASSERT_TRUE(damageRootPage(path, "fullad"));
        SqlStatement read("select count(*) from fullad");
        read.step();
        ASSERT_TRUE(database.isDamaged());
    }
    ASSERT_FALSE(database.canSave());
}

}  // namespace gx::test
