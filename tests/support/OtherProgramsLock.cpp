/*
 * Opens its own SQLite connection to a file and keeps a lock on it through an open transaction or
 * an unfinished read.
 */
#include "tests/support/OtherProgramsLock.h"

#include <sqlite3.h>

namespace gx::test {

OtherProgramsLock::OtherProgramsLock(const std::string& path, Kind kind)
{
    // Without the create flag, a missing file fails instead of being made.
    if (sqlite3_open_v2(path.c_str(), &m_connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return;
    }
    if (kind == Kind::kExclusive) {
        m_held = sqlite3_exec(m_connection, "begin exclusive;", nullptr, nullptr, nullptr) == SQLITE_OK;
        return;
    }
    // A read's lock lasts while its statement stands on a row.
    m_held = sqlite3_prepare_v2(m_connection, "select 1 from sqlite_master", -1, &m_reading, nullptr) == SQLITE_OK &&
             sqlite3_step(m_reading) == SQLITE_ROW;
}

OtherProgramsLock::~OtherProgramsLock()
{
    release();
}

void OtherProgramsLock::release()
{
    // The statement goes first, as sqlite3_close refuses while one is open. Both calls accept
    // null, so releasing twice is harmless.
    sqlite3_finalize(m_reading);
    m_reading = nullptr;
    sqlite3_close(m_connection);
    m_connection = nullptr;
    m_held = false;
}

}  // namespace gx::test
