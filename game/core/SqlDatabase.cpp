#include "game/core/SqlDatabase.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "game/core/SqlStatement.h"

namespace {

// A statement that reads the file's schema: it fails on a file that is not a database or whose
// header is damaged, which opening alone does not notice.
constexpr const char* kReadabilityCheck = "select count(*) from sqlite_master;";

bool isReadableDatabase(sqlite3* connection)
{
    return sqlite3_exec(connection, kReadabilityCheck, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

SqlDatabase::~SqlDatabase()
{
    finalizeStatements();
    close();
}

bool SqlDatabase::open(const std::string& fileName)
{
    if (m_connection != nullptr) {
        return true;
    }
    const std::string directory = gx::GxFileUtils::getInstance()->getWritablePath();
    if (directory.empty()) {
        gx::engineLog("SqlDatabase: no documents directory, %s not opened", fileName.c_str());
        return false;
    }
    const std::string path = directory + fileName;
    sqlite3* connection = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        gx::engineLog("SqlDatabase: cannot open %s: %s", path.c_str(), sqlite3_errstr(result));
        sqlite3_close(connection);
        return false;
    }
    if (!isReadableDatabase(connection)) {
        // The file stays as it is: whatever it still holds may be recovered by hand.
        gx::engineLog("SqlDatabase: %s is not a readable database (%s); refused", path.c_str(), sqlite3_errmsg(connection));
        sqlite3_close(connection);
        return false;
    }
    m_connection = connection;
    return true;
}

bool SqlDatabase::openDefault()
{
    return open(kDefaultFileName);
}

bool SqlDatabase::reopen()
{
    if (m_connection != nullptr && sqlite3_get_autocommit(m_connection) == 0) {
        // Closing would roll back what the open transaction wrote.
        gx::engineLog("SqlDatabase: flush refused while a transaction is open");
        return false;
    }
    finalizeStatements();
    if (!close()) {
        return false;
    }
    return openDefault();
}

void SqlDatabase::attach(SqlStatement* statement)
{
    m_statements.push_back(statement);
}

void SqlDatabase::detach(SqlStatement* statement)
{
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement), m_statements.end());
}

void SqlDatabase::finalizeStatements()
{
    // Each statement detaches itself while it is closed, so the list is taken over first.
    const std::vector<SqlStatement*> open = std::move(m_statements);
    m_statements.clear();
    for (SqlStatement* statement : open) {
        statement->closeForFlush();
    }
}

bool SqlDatabase::close()
{
    if (m_connection == nullptr) {
        return true;
    }
    const int result = sqlite3_close(m_connection);
    if (result != SQLITE_OK) {
        // Statements still open keep the connection busy; it stays usable.
        gx::engineLog("SqlDatabase: cannot close the database: %s", sqlite3_errstr(result));
        return false;
    }
    m_connection = nullptr;
    return true;
}
