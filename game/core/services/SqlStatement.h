// SqlStatement: one prepared statement on the game's database connection (Common's database),
// built on the caller's stack for one use: bind the values in the order of their "?" in the
// text, then step through the rows or execute a change, and let the destructor finalise it.
// Values only ever reach SQLite as bound parameters, never as text pasted into a statement.
//
// Every failure (a statement that cannot be prepared, a bind out of range, a step that SQLite
// refuses) is written to the engine log and reported by the result, and a failure of the storage
// is also told to the database (the game then cannot save); a statement that could not
// be prepared yields no row and fails every change. A failure to prepare or to step that lasts (a
// statement run every frame on a save another program holds) is logged once, and again only when
// it changes or after the statement succeeded (SqlFailureLog); a step that succeeds also tells the
// database of a commit it made (a write kept ends a full disk). Reading a column when no row is current, or
// a column the statement does not return, gives -1 (integers) or 0.0 (doubles). Integers are read
// whole (64 bits): one beyond the range of an int reads as the nearest end of that range, with a
// log line naming the statement and the column, never as its low 32 bits. A flush of the
// database while the statement lives finalises it (SqlDatabase::reopen): from then on it behaves
// as one that could not be prepared, and each use says so in the log.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class SqlDatabase;
struct sqlite3_stmt;

class SqlStatement {
public:
    // Creation
    // Prepares the text on the game's database; without a connection the statement is one that
    // could not be prepared.
    explicit SqlStatement(const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binding: each bind writes the next parameter (1 after preparing and after reset); false
    // with a log line when SQLite refuses the value (a parameter beyond the statement's count).
    bool bindInt(int value);
    bool bindInt64(int64_t value);
    bool bindDouble(double value);
    // Text is bound as it is (SQLite keeps its own copy), never pasted into the statement.
    bool bindText(const std::string& value);
    bool bindNull();

    // Behaviour
    // True when a row is available.
    bool step();
    // Runs a change: true when SQLite reports completion (or a row).
    bool execute();
    // Runs an insert, update or delete that must change a row: an update that finds none wrote
    // nothing, though SQLite reports it complete, so that is a failure too (with a log line).
    bool executeOnRows();
    // Rewinds the statement and clears its bindings so it can run again with new values.
    void reset();

    // Reading the current row
    // The 0-based index of a result column, -1 when the statement has no such column.
    int columnIndex(const std::string& name) const;
    // The column as an int; beyond the int range, the nearest end of it (logged).
    int getInt(const std::string& name) const;
    double getDouble(const std::string& name) const;
    // Columns by position, for statements whose columns have no useful name.
    int getIntAt(int column) const;
    // The column as SQLite's whole 64-bit integer (an id, a counter of ids).
    int64_t getInt64At(int column) const;
    double getDoubleAt(int column) const;
    // The column as text; empty when it is NULL or cannot be read.
    std::string getTextAt(int column) const;
    // True when the column holds a number (an INTEGER or a REAL), not a text, a blob or NULL.
    bool isNumberAt(int column) const;

    // Properties
    bool isPrepared() const { return m_statement != nullptr; }
    bool hasRow() const { return m_hasRow; }
    // True once the statement could not be prepared or a step failed: a loop of `step` that
    // ended here did not read every row.
    bool hasFailed() const { return m_statement == nullptr || m_failed; }

    // What a read gives when there is no such column or no current row.
    static constexpr int kMissingInt = -1;
    static constexpr double kMissingDouble = 0.0;

private:
    friend class SqlDatabase;

    // Finalises the statement for the database's flush, with a log line naming it.
    void closeForFlush();
    // True while the statement is prepared; a statement a flush closed says so in the log.
    bool isUsable() const;
    bool checkBind(int result);
    // Steps once and logs a failure; the SQLite result code.
    int stepOnce();
    void fillColumnMap();
    bool isReadable(int column) const;

    sqlite3_stmt* m_statement = nullptr;
    // The database the statement is attached to while it holds a prepared statement.
    SqlDatabase* m_database = nullptr;
    // The text of a statement the flush closed; empty otherwise.
    std::string m_closedSql;
    int m_nextParameter = 1;
    bool m_hasRow = false;
    bool m_failed = false;
    std::map<std::string, int> m_columns;
};
