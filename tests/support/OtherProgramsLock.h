// OtherProgramsLock: another program holding the game's save, as a second copy of the game or a
// backup does: a connection of its own to the file, holding a lock from its making until it lets go
// (or ends). An exclusive lock keeps every other connection out, neither reading nor writing; a
// shared one (a read under way) lets them read but not write. Used by the tests of a held save and
// by the held-save benchmark.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace gx::test {

class OtherProgramsLock {
public:
    enum class Kind { kExclusive, kShared };

    explicit OtherProgramsLock(const std::string& path, Kind kind = Kind::kExclusive);
    ~OtherProgramsLock();
    OtherProgramsLock(const OtherProgramsLock&) = delete;
    OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

    // True when the lock was taken.
    bool held() const { return m_held; }
    // The other program closes: its transaction is rolled back and the file is the game's again.
    void release();

private:
    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_reading = nullptr;
    bool m_held = false;
};

}  // namespace gx::test
