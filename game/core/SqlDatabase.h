// SqlDatabase: the game's one connection to its state database, the file "sqlite.db" in the
// documents directory. Common owns it; every SqlStatement runs on it. An action that writes more
// than one statement runs them in one SqlTransaction; the game also closes and reopens the
// connection (reopen, its flush) at the moments that matter (a purchase, a gacha draw, going to
// the background).
//
// A file that cannot be opened, or that is not a database SQLite can read, is refused with a log
// line and left untouched on disk, so a damaged file never loses what it still holds; the game
// then goes on without a connection and each statement fails with its own log line.
#pragma once

#include <string>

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
    // Closes the connection (false, keeping it, when SQLite refuses to close it), then opens the
    // default file again: the game's flush.
    bool reopen();

    // Properties
    bool isOpen() const { return m_connection != nullptr; }
    // The open connection, or null.
    sqlite3* connection() const { return m_connection; }

private:
    // True when no connection is left open.
    bool close();

    sqlite3* m_connection = nullptr;
};
