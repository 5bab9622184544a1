// TableShape: a table's columns as SQLite reports them (name, declared type, place in the primary
// key), compared with the shape the game creates the table with, so that a table of another shape
// is never read or written as if it were the game's. Start-up checks the game's own tables with it
// (gameDatabaseSetup); the store's bookkeeping tables (GoldCredits' record of credited
// transactions, the desktop store's journal) mend themselves with it when they are opened: a table
// of another shape is moved aside inside the file under a free name, never dropped, and made again
// with the rows of it that can still be read.
//
// Table names reach SQLite bound wherever SQLite lets them be (the columns come from
// "pragma_table_info(?)"); only the game's own names and the free names made here are ever part of
// a statement's text. Runs on the game's database (Common's); main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ColumnShape {
    std::string name;
    // As declared, in upper case ("INTEGER", "TEXT", "" for none).
    std::string type;
    // The column's place in the primary key, from 1; 0 outside it.
    int primaryKey = 0;

    bool operator==(const ColumnShape& other) const
    {
        return name == other.name && type == other.type && primaryKey == other.primaryKey;
    }
};
using TableColumns = std::vector<ColumnShape>;

class TableShape {
public:
    enum class Match {
        Same,
        Missing,
        // Another shape: other columns, other types or another primary key.
        Different,
        // The database could not answer (logged).
        Unknown,
    };

    // The columns of the table in the game's database, in order; empty when there is no such
    // table; nullopt (logged) when they cannot be read.
    static std::optional<TableColumns> columnsOf(const std::string& table);
    // The columns the statement makes the table with (made on a scratch database in memory);
    // nullopt (logged) when the statement fails there.
    static std::optional<TableColumns> columnsMadeBy(const std::string& table, const char* create);
    // The table in the game's database against the shape the statement makes it with.
    static Match compare(const std::string& table, const char* create);
    static bool hasColumn(const TableColumns& columns, const char* name);

    // What a mended table keeps of its old self: told the name the old table was moved to and its
    // columns, it copies the rows it can read into the new table; false when the copy fails.
    using CopyRows = std::function<bool(const std::string& movedTo, const TableColumns& columns)>;
    // Makes the table ready for use, inside the caller's transaction: left alone when it has the
    // shape of `create`; made when missing; otherwise moved aside to the first free name of
    // "<table>_old", "<table>_old_2", ..., made anew and given the old rows `copy` reads, with its
    // counter of ids (AUTOINCREMENT) kept above every id the old table gave. False (logged) when
    // the table cannot be checked or any step fails; the caller's transaction then undoes it all.
    static bool mend(const std::string& table, const char* create, const CopyRows& copy);

    // Keeps the AUTOINCREMENT counter of the table at `value` or above, so that no id given before
    // is given again; false when it cannot be written.
    static bool keepSequenceAtLeast(const std::string& table, long long value);
};
