// Another program holding the save the game has open (OtherProgramsLock, exclusive: no read or write
// of the game's gets through) from its making until it lets go or ends. A second copy that only
// writes, between two of the player's taps, is `writeAsAnotherCopy`.
#pragma once

#include <sqlite3.h>

#include <string>

#include "game/core/services/Common.h"
#include "tests/support/OtherProgramsLock.h"

namespace gx::test {

class HeldSave : public OtherProgramsLock {
public:
    HeldSave()
        : OtherProgramsLock(gameFile())
    {
    }

    // The file of the game's open connection.
    static std::string gameFile()
    {
        sqlite3* game = Common::getInstance()->database.connection();
        const char* path = game != nullptr ? sqlite3_db_filename(game, "main") : nullptr;
        return path != nullptr ? path : "";
    }
    // Runs the statements on the save as another copy of the game would, through a connection of
    // its own; false when they could not all be run.
    static bool writeAsAnotherCopy(const std::string& sql)
    {
        sqlite3* other = nullptr;
        const bool written = sqlite3_open_v2(gameFile().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                             && sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close_v2(other);
        return written;
    }

};

}  // namespace gx::test
