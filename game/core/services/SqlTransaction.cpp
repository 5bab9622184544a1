#include "game/core/services/SqlTransaction.h"

#include <sqlite3.h>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"

namespace {

constexpr const char* kBegin = "begin immediate;";
constexpr const char* kCommit = "commit;";
constexpr const char* kRollback = "rollback;";

bool run(const char* sql)
{
    SqlStatement statement(sql);
    return statement.execute();
}

}  // namespace

SqlTransaction::SqlTransaction()
    : m_active(run(kBegin))
{
}

SqlTransaction::~SqlTransaction()
{
    rollback();
}

bool SqlTransaction::commit()
{
    if (!m_active) {
        gx::engineLog("SqlTransaction: commit without an open transaction refused");
        return false;
    }
    if (!run(kCommit)) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void SqlTransaction::rollback()
{
    if (!m_active) {
        return;
    }
    m_active = false;
    // SQLite rolls the transaction back itself after some failures (a full disk at the commit):
    // rolling back again would only fail with a misleading log line.
    sqlite3* const connection = Common::getInstance()->database.connection();
    if (connection != nullptr && sqlite3_get_autocommit(connection) != 0) {
        return;
    }
    run(kRollback);
}
