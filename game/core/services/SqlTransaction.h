// SqlTransaction: one game action's writes as a whole. Made on the stack before the action's first
// statement, it begins an immediate transaction on the game's database (taking the write lock at
// once, so nothing another writer does can slip in between the action's reads and writes);
// `commit` makes every write of the action durable together; a transaction that leaves its scope
// without a successful commit rolls back, so a failed step, an early return or a kill at any
// moment leaves either all of the action's writes or none of them.
//
// Transactions do not nest: a second one begun while one is open fails to begin (with SQLite's
// log line) and its writes then belong to the outer one.
#pragma once

class SqlTransaction {
public:
    // Creation: begins at once; `isActive` tells whether it did.
    SqlTransaction();
    // Rolls back what was not committed.
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // Behaviour
    // True when every write of the transaction is now in the database; false (with a log line)
    // when it had not begun, was already ended, or SQLite refused the commit (the writes are
    // then rolled back).
    bool commit();
    // Drops the writes made since the beginning; nothing happens once ended.
    void rollback();

    // Properties
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};
