// SqlDatabase: the game's one connection to its state database, the file "sqlite.db" in the
// documents directory. Common owns it; every SqlStatement runs on it. An action that writes more
// than one statement runs them in one SqlTransaction; the game also closes and reopens the
// connection (reopen, its flush) at the moments that matter (a purchase, a gacha draw, going to
// the background).
//
// A file that cannot be opened, or that is not a database SQLite can read, is refused with a log
// line and left untouched on disk, so a damaged file never loses what it still holds; the game
// then goes on without a connection and each statement fails with its own log line.
//
// SQLite refuses to close a connection while statements are prepared on it, so the database knows
// the SqlStatements alive on its connection: a flush (or the destructor) finalises them first,
// with a log line each, and such a statement then fails like one that could not be prepared.
// A flush inside an open transaction is refused, since closing would roll the transaction back.
#pragma once

#include <string>
#include <vector>

class SqlStatement;
struct sqlite3;

class SqlDatabase {
public:
    // Creation
    static constexpr const char* kDefaultFileName = "sqlite.db";

    SqlDatabase() = default;
    // Closes an open connection.
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Behaviour
    // True at once when a connection is open. Otherwise opens (creating when missing) the file of
    // that name in the documents directory; false with a log line when there is no documents
    // directory, SQLite cannot open the file or the file is not a readable database.
    bool open(const std::string& fileName);
    bool openDefault();
    // The game's flush: finalises the statements still open, closes the connection and opens the
    // default file again. False with a log line when a transaction is open (nothing changes),
    // when SQLite refuses to close (the connection is kept) or when the file cannot be opened again.
    bool reopen();

    // Properties
    bool isOpen() const { return m_connection != nullptr; }
    // The open connection, or null.
    sqlite3* connection() const { return m_connection; }

private:
    friend class SqlStatement;

    // A statement prepared on this connection registers while it holds its SQLite statement.
    void attach(SqlStatement* statement);
    void detach(SqlStatement* statement);
    // Finalises every attached statement, so that nothing keeps the connection from closing.
    void finalizeStatements();
    // True when no connection is left open.
    bool close();

    sqlite3* m_connection = nullptr;
    std::vector<SqlStatement*> m_statements;
};
