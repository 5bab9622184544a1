// TableShape: a table's columns as SQLite reports them (name, declared type, place in the primary
// key) and its definition, compared with the shape the game creates the table with, so that a table
// of another shape is never read or written as if it were the game's. A view of the name, a trigger
// or an index of its own on the table (a unique one refuses the game's writes) or a definition other
// than the game's (a CHECK, a default) make another shape as well: each changes what the game's
// writes do, and the game never makes one. Start-up checks the game's own tables with it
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

    // Names are compared as SQLite compares them, whatever their case.
    bool operator==(const ColumnShape& other) const;
    bool operator!=(const ColumnShape& other) const { return !(*this == other); }
};
using TableColumns = std::vector<ColumnShape>;

class TableShape {
public:
    enum class Match {
        Same,
        Missing,
        // Another shape: other columns, types, primary key or definition, a view, or a trigger or an
        // index of its own on it.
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
    // shape of `create`; made when missing; otherwise moved aside (with its triggers and indexes) to the first
    // free name of "<table>_old", "<table>_old_2", ..., made anew and given the old rows `copy`
    // reads, with its counter of ids (AUTOINCREMENT) kept above every id the old table gave. A view
    // of the name is dropped and the table made, given the rows the view showed. False (logged) when
    // the table cannot be checked or any step fails; the caller's transaction then undoes it all.
    static bool mend(const std::string& table, const char* create, const CopyRows& copy);

    // Keeps the AUTOINCREMENT counter of the table at `value` or above, so that no id given before
    // is given again; false when it cannot be written.
    static bool keepSequenceAtLeast(const std::string& table, long long value);

private:
    struct Examined {
        Match match = Match::Unknown;
        // The columns found under the name.
        TableColumns columns;
        bool isView = false;
    };
    static Examined examine(const std::string& table, const char* create);
    // The view of the name dropped and the table made in its place, given the rows the view
    // showed that `copy` keeps.
    static bool replaceView(const std::string& table, const char* create, const TableColumns& columns,
        const CopyRows& copy);
};
