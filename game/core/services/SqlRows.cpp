#include "game/core/services/SqlRows.h"

#include <sqlite3.h>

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
    default: {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
    }
    }
}

}  // namespace

std::optional<std::vector<SqlRow>> readAllRows(sqlite3* connection, const std::string& sql,
    const std::vector<std::string>& parameters, std::string* error)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    for (size_t i = 0; result == SQLITE_OK && i < parameters.size(); ++i) {
        result = sqlite3_bind_text(statement, static_cast<int>(i) + 1, parameters[i].data(),
            static_cast<int>(parameters[i].size()), SQLITE_TRANSIENT);
    }
    std::vector<SqlRow> rows;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(statement);
        if (result != SQLITE_ROW) {
            break;
        }
        SqlRow& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            row.push_back(valueAt(statement, column));
        }
    }
    if (result != SQLITE_DONE) {
        *error = sqlite3_errmsg(connection);
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) {
        return std::nullopt;
    }
    return rows;
}

std::optional<double> numberIn(const SqlValue& value)
{
    if (const auto* integer = std::get_if<long long>(&value)) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    return std::nullopt;
}
