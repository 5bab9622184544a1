// SqlRows: the rows of one query on a SQLite connection of the caller's own, not the game's (a save
// set aside, opened read-only; a scratch database in memory), each value with its type, so that a
// NULL or a text is never taken for a number. Used where the game reads what is not its live state:
// the shape a table is created with (TableShape), a damaged save set aside (SaveCarry) and a save
// checked before its journal is played (SqlDatabase).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// NULL, a whole number, a real number or a text (a blob reads as its bytes).
using SqlValue = std::variant<std::monostate, long long, double, std::string>;
using SqlRow = std::vector<SqlValue>;

// What a statement gave: its rows up to its end, or up to the step that failed.
struct SqlRowsRead {
    std::vector<SqlRow> rows;
    // Every row was read: the statement was prepared and ran to its end.
    bool whole = false;
    // SQLite's reason when it was not.
    std::string error;
};

// The rows of the statement, its "?" bound to the texts in order, up to its end or its first
// failing step: a table damaged part-way gives the rows SQLite read before the damage.
SqlRowsRead readRows(sqlite3* connection, const std::string& sql, const std::vector<std::string>& parameters);

// Every row of the statement; nullopt when it cannot be prepared or a step fails, even part-way,
// with SQLite's reason in `error`.
std::optional<std::vector<SqlRow>> readAllRows(sqlite3* connection, const std::string& sql,
    const std::vector<std::string>& parameters, std::string* error);

// The file as the URI of a read-only, immutable database (opened with SQLITE_OPEN_URI): SQLite
// takes no lock on it, plays no journal or WAL beside it into it and writes nothing at all.
std::string readOnlyUri(const std::string& path);

// The value as a number when it is one (whole or real, or a text that is a decimal number and
// nothing else); nullopt for NULL and other texts.
std::optional<double> numberIn(const SqlValue& value);
