#include "game/core/services/SqlTransaction.h"

#include "engine/core/base/GxLog.h"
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
    run(kRollback);
}
