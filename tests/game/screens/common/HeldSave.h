// Another program holding the game's save, as a second copy of the game or a backup does: a
// connection of its own to the file the game has open, holding an exclusive lock (no read or write
// of the game's gets through) from its making until it lets go or ends. A second copy that only
// writes, between two of the player's taps, is `writeAsAnotherCopy`.
#pragma once

#include <sqlite3.h>

#include <string>

#include "game/core/services/Common.h"

namespace gx::test {

class HeldSave {
public:
    HeldSave()
    {
        if (sqlite3_open_v2(gameFile().c_str(), &m_connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            m_held = sqlite3_exec(m_connection, "begin exclusive;", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    ~HeldSave() { letGo(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    bool held() const { return m_held; }
    // The other program closes: the save is the game's again, as it was.
    void letGo()
    {
        sqlite3_close_v2(m_connection);
        m_connection = nullptr;
        m_held = false;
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

private:
    sqlite3* m_connection = nullptr;
    bool m_held = false;
};

}  // namespace gx::test
