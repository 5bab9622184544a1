/*
 * Runs one query on a connection the caller passes in and copies its rows into typed values that
 * outlive the statement. readRows does the work and keeps whatever it read before a failure;
 * readAllRows wraps it and turns a partial result into nullopt. The other two functions are
 * independent of it: one builds the URI for opening a file read-only, the other turns a copied
 * value into a number.
 */
#include "game/core/services/SqlRows.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

SqlValue valueAt(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<long long>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return std::monostate();
    // Text and blobs both land here. The pointer is fetched before the size, and the size is used
    // instead of a terminator, so zero bytes inside the value survive. SQLite gives a null pointer
    // for an empty blob, which becomes an empty string.
    default: {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
    }
    }
}

}  // namespace

SqlRowsRead readRows(sqlite3* connection, const std::string& sql, const std::vector<std::string>& parameters)
{
    SqlRowsRead read;
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    // SQLite numbers parameters from 1, hence the + 1. A failed prepare or bind leaves result at
    // an error code, which skips the rest of this loop and the stepping loop below.
    for (size_t i = 0; result == SQLITE_OK && i < parameters.size(); ++i) {
        result = sqlite3_bind_text(statement, static_cast<int>(i) + 1, parameters[i].data(),
            static_cast<int>(parameters[i].size()), SQLITE_TRANSIENT);
    }
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(statement);
        if (result != SQLITE_ROW) {
            break;
        }
        SqlRow& row = read.rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            row.push_back(valueAt(statement, column));
        }
    }
    read.whole = result == SQLITE_DONE;
    if (!read.whole) {
        // The message is copied before the finalize, since a later call on the connection may
        // replace it.
        read.error = sqlite3_errmsg(connection);
    }
    sqlite3_finalize(statement);
    return read;
}

std::optional<std::vector<SqlRow>> readAllRows(sqlite3* connection, const std::string& sql,
    const std::vector<std::string>& parameters, std::string* error)
{
    SqlRowsRead read = readRows(connection, sql, parameters);
    if (!read.whole) {
        *error = read.error;
        return std::nullopt;
    }
    return std::move(read.rows);
}

std::string readOnlyUri(const std::string& path)
{
    std::string uri = "file:";
    for (const char c : path) {
        switch (c) {
        // The percent sign needs escaping as well, because SQLite decodes escapes in a URI: a file
        // named a%20b would otherwise be opened as "a b". A bare ? or # would end the path early.
        case '%':
            uri += "%25";
            break;
        case '?':
            uri += "%3F";
            break;
        case '#':
            uri += "%23";
            break;
        default:
            uri += c;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

namespace {

// A text that is a decimal number and nothing else, as a column of a numeric type would have
// stored it (and as the game's own reads take it); nullopt for any other text.
std::optional<double> numberInText(const std::string& text)
{
    // strtod alone would also take leading spaces, "inf", "nan" and hexadecimal such as 0x10; the
    // character check rules those out first.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // "1-2" passes the character check but strtod stops at the minus, so it is refused here;
    // "1e999" overflows to infinity and is refused too.
    if (end != text.c_str() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<double> numberIn(const SqlValue& value)
{
    if (const auto* integer = std::get_if<long long>(&value)) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return numberInText(*text);
    }
    return std::nullopt;
}
