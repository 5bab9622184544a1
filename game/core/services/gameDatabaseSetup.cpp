#include "game/core/services/gameDatabaseSetup.h"

#include "engine/core/base/GxLog.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"

namespace {

constexpr const char* kFullAdTable = "fullad";
// The kinds the player owns from the start.
constexpr int kStartingKinds[] = {0, 1, 2, 3};

bool run(const char* sql)
{
    SqlStatement statement(sql);
    return statement.execute();
}

bool runWithKey(const char* sql, int key)
{
    SqlStatement statement(sql);
    return statement.bindInt(key) && statement.execute();
}

// The inserts of a first launch, in order; false at the first that fails.
bool insertFirstLaunchRows(const picojson::value& config)
{
    if (!run(sql::kInsertFirstCommon)) {
        gx::engineLog("common初期レコード作成に失敗");
        return false;
    }
    if (!run(sql::kInsertFirstGarden)) {
        gx::engineLog("garden初期レコード作成に失敗");
        return false;
    }
    for (const int kind : kStartingKinds) {
        if (!runWithKey(sql::kInsertStartingPomvi, kind)) {
            return false;
        }
    }
    const size_t placements = masterCount(masterMember(config, kFullAdTable));
    for (size_t placement = 0; placement < placements; ++placement) {
        if (!runWithKey(sql::kInsertFullAdCount, static_cast<int>(placement))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool createGameTables()
{
    const char* const tables[] = {sql::kCreateCommon, sql::kCreateChildren, sql::kCreateGohan, sql::kCreateGarden,
        sql::kCreatePomvi, sql::kCreateFullad};
    bool created = true;
    for (const char* table : tables) {
        created = run(table) && created;
    }
    return created;
}

bool writeFirstLaunchRows(const picojson::value& config)
{
    {
        SqlStatement count(sql::kCountCommonRows);
        const bool answered = count.step();
        if (!answered) {
            gx::engineLog("gameDatabase: the common table cannot be read; no first-launch rows written");
            return false;
        }
        if (count.getIntAt(0) != 0) {
            return true;
        }
    }
    SqlTransaction transaction;
    if (!transaction.isActive() || !insertFirstLaunchRows(config) || !transaction.commit()) {
        gx::engineLog("gameDatabase: first-launch rows not written");
        return false;
    }
    return true;
}
