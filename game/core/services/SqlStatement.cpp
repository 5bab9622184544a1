/*
 * Wraps one prepared statement from its preparation to its finalising, and reports each outcome to
 * the database it came from. The constructor prepares the text and attaches the object to the
 * database; binds then fill parameters through a running counter, and step, execute and
 * executeOnRows all go through stepOnce. That is where the current-row flag, the failure flag, the
 * failure log and the database's own notes are updated. The getters depend on that flag through
 * isReadable, so they give the fallback values until a step has produced a row.
 */
#include "game/core/services/SqlStatement.h"

#include <sqlite3.h>

#include <limits>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"

namespace {

// Why a statement could not be prepared without a connection, as the failure log compares it.
constexpr const char* kNoConnection = "no connection";

}  // namespace

SqlStatement::SqlStatement(const char* sql)
{
    // The database is opened once, by Common: a connection that could not be made is not tried
    // again for every statement.
    SqlDatabase& database = Common::getInstance()->database;
    sqlite3* connection = database.connectionForStatement();
    const int result =
        connection != nullptr ? sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr) : SQLITE_CANTOPEN;
    // SQLite reports success but gives no statement for a text that is empty or only a comment, so
    // the pointer is checked as well as the result.
    if (connection == nullptr || result != SQLITE_OK || m_statement == nullptr) {
        const char* reason = connection != nullptr ? sqlite3_errmsg(connection) : kNoConnection;
        if (database.failureLog().isNew(sql, reason)) {
            gx::engineLog("sqlError:%s", sql);
            if (connection != nullptr) {
                gx::engineLog("sqlError: %s", reason);
            }
        }
        if (connection != nullptr) {
            database.noteFailure(result);
        }
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return;
    }
    // Set only once preparing has worked, so the destructor detaches only what was attached.
    m_database = &database;
    m_database->attach(this);
}

SqlStatement::~SqlStatement()
{
    if (m_database != nullptr) {
        m_database->detach(this);
    }
    sqlite3_finalize(m_statement);
}

void SqlStatement::closeForFlush()
{
    // The text is copied first because the string SQLite returns is freed with the statement.
    m_closedSql = sqlite3_sql(m_statement);
    if (sqlite3_stmt_busy(m_statement) != 0) {
        // Rows that were not read yet are lost to the caller.
        gx::engineLog("SqlDatabase: the flush ended a statement still reading: %s", m_closedSql.c_str());
    }
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    // Without a database pointer the destructor does not detach again. The column map stays
    // filled, but with no current row the getters still give their fallback values.
    m_database = nullptr;
    m_hasRow = false;
}

bool SqlStatement::isUsable() const
{
    if (m_statement != nullptr) {
        return true;
    }
    if (!m_closedSql.empty()) {
        gx::engineLog("sqlError: used after a flush closed it: %s", m_closedSql.c_str());
    }
    return false;
}

bool SqlStatement::bindInt(int value)
{
    if (!isUsable()) {
        return false;
    }
    // The counter advances even when the bind is refused, so later values keep their own places;
    // checkBind subtracts 1 to name the parameter that failed.
    return checkBind(sqlite3_bind_int(m_statement, m_nextParameter++, value));
}

bool SqlStatement::bindInt64(int64_t value)
{
    if (!isUsable()) {
        return false;
    }
    return checkBind(sqlite3_bind_int64(m_statement, m_nextParameter++, value));
}

bool SqlStatement::bindDouble(double value)
{
    if (!isUsable()) {
        return false;
    }
    return checkBind(sqlite3_bind_double(m_statement, m_nextParameter++, value));
}

bool SqlStatement::bindText(const std::string& value)
{
    if (!isUsable()) {
        return false;
    }
    return checkBind(sqlite3_bind_text(m_statement, m_nextParameter++, value.data(), static_cast<int>(value.size()),
        SQLITE_TRANSIENT));
}

bool SqlStatement::bindNull()
{
    if (!isUsable()) {
        return false;
    }
    return checkBind(sqlite3_bind_null(m_statement, m_nextParameter++));
}

bool SqlStatement::checkBind(int result)
{
    if (result == SQLITE_OK) {
        return true;
    }
    gx::engineLog("sqlError: cannot bind parameter %d of %s: %s", m_nextParameter - 1, sqlite3_sql(m_statement),
        sqlite3_errstr(result));
    return false;
}

bool SqlStatement::step()
{
    if (!isUsable()) {
        return false;
    }
    // The names are collected on the first step and kept across reset. Before that, and after
    // execute alone, columnIndex finds nothing and reads by name give the fallback values.
    if (m_columns.empty()) {
        fillColumnMap();
    }
    return stepOnce() == SQLITE_ROW;
}

bool SqlStatement::execute()
{
    if (!isUsable()) {
        return false;
    }
    const int result = stepOnce();
    return result == SQLITE_ROW || result == SQLITE_DONE;
}

bool SqlStatement::executeOnRows()
{
    if (!execute()) {
        return false;
    }
    // SQLite's count is that of the connection's last completed insert, update or delete. Any
    // other kind of statement leaves an older count standing, so this method suits only those
    // three.
    if (sqlite3_changes(sqlite3_db_handle(m_statement)) == 0) {
        gx::engineLog("sqlError:%s: changed no row", sqlite3_sql(m_statement));
        return false;
    }
    return true;
}

int SqlStatement::stepOnce()
{
    if (m_database != nullptr) {
        m_database->beginStep();
    }
    const int result = sqlite3_step(m_statement);
    m_hasRow = result == SQLITE_ROW;
    if (result == SQLITE_ROW || result == SQLITE_DONE) {
        if (m_database != nullptr) {
            m_database->failureLog().succeeded(sqlite3_sql(m_statement));
            m_database->noteSuccess();
        }
        return result;
    }
    // Nothing clears this flag, not even reset: once a step has failed, hasFailed stays true for
    // the life of the object.
    m_failed = true;
    const char* reason = sqlite3_errmsg(sqlite3_db_handle(m_statement));
    // The reason points to text the connection owns and may overwrite, so it is compared and
    // logged before the database is told of the failure.
    if (m_database == nullptr || m_database->failureLog().isNew(sqlite3_sql(m_statement), reason)) {
        gx::engineLog("sqlError:%s: %s", sqlite3_sql(m_statement), reason);
    }
    if (m_database != nullptr) {
        m_database->noteFailure(result);
    }
    return result;
}

void SqlStatement::reset()
{
    if (m_statement == nullptr) {
        return;
    }
    // sqlite3_reset repeats the error of the last step, which that step has logged already.
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps the old bindings. Clearing them makes a parameter that is not bound
    // again NULL instead of the previous run's value.
    sqlite3_clear_bindings(m_statement);
    m_nextParameter = 1;
    m_hasRow = false;
}

void SqlStatement::fillColumnMap()
{
    const int count = sqlite3_column_count(m_statement);
    for (int column = 0; column < count; ++column) {
        if (const char* name = sqlite3_column_name(m_statement, column)) {
            // emplace keeps the first of two equal names: with "SELECT x AS id, y AS id", id reads
            // column 0 and the second is reachable only by position.
            m_columns.emplace(name, column);
        }
    }
}

int SqlStatement::columnIndex(const std::string& name) const
{
    const auto found = m_columns.find(name);
    return found == m_columns.end() ? -1 : found->second;
}

bool SqlStatement::isReadable(int column) const
{
    // Reading a statement that stands on no row is undefined in SQLite.
    return m_hasRow && column >= 0 && column < sqlite3_data_count(m_statement);
}

int SqlStatement::getInt(const std::string& name) const
{
    // An unknown name becomes index -1, which isReadable refuses, so the result is kMissingInt.
    return getIntAt(columnIndex(name));
}

double SqlStatement::getDouble(const std::string& name) const
{
    return getDoubleAt(columnIndex(name));
}

int64_t SqlStatement::getInt64At(int column) const
{
    // A NULL in a current row reads as 0 and not as kMissingInt, while a stored -1 looks the same
    // as a missing column.
    return isReadable(column) ? sqlite3_column_int64(m_statement, column) : kMissingInt;
}

int SqlStatement::getIntAt(int column) const
{
    if (!isReadable(column)) {
        return kMissingInt;
    }
    // Read whole: SQLite's own int reading keeps the low 32 bits, so a 2^31 in the file would read
    // as a negative number and 2^63 - 1 as -1.
    const sqlite3_int64 value = sqlite3_column_int64(m_statement, column);
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        return static_cast<int>(value);
    }
    // For example, 3000000000 reads as 2147483647 and -3000000000 as -2147483648.
    const int nearest = value < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    const char* name = sqlite3_column_name(m_statement, column);
    gx::engineLog("SqlStatement: %s: column %s holds %lld, outside the range of an int; %d is read",
        sqlite3_sql(m_statement), name != nullptr ? name : "?", static_cast<long long>(value), nearest);
    return nearest;
}

bool SqlStatement::isNumberAt(int column) const
{
    if (!isReadable(column)) {
        return false;
    }
    // SQLite defines the type only until the value is converted, so ask this before reading the
    // same column with getTextAt.
    const int type = sqlite3_column_type(m_statement, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

double SqlStatement::getDoubleAt(int column) const
{
    return isReadable(column) ? sqlite3_column_double(m_statement, column) : kMissingDouble;
}

std::string SqlStatement::getTextAt(int column) const
{
    if (!isReadable(column)) {
        return std::string();
    }
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr) {
        return std::string();
    }
    // The length is asked after sqlite3_column_text, which may convert the value: a stored integer
    // 120 gives the text "120" and a length of 3.
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}
