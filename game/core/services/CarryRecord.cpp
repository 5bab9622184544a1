#include "game/core/services/CarryRecord.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlRows.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"

namespace {

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS save_carry(kept TEXT PRIMARY KEY, told INTEGER NOT NULL);";
constexpr const char* kWrite = "insert or replace into save_carry(kept, told) values(?, ?);";
// Fails, with no log line, on a save without the table: it records no carry.
constexpr const char* kRead = "select told from save_carry where kept = ?;";
constexpr int kCarried = 0;
constexpr int kTold = 1;

// The kept file lies beside the save: its name is what the note names too, wherever the data
// directory is.
std::string nameOf(const std::string& keptAs)
{
    return std::filesystem::path(keptAs).filename().string();
}

bool createTable()
{
    SqlStatement create(kCreate);
    return create.execute();
}

// Made first: a write prepared on a save without the table would fail.
bool write(const std::string& keptAs, int told)
{
    if (createTable()) {
        SqlStatement record(kWrite);
        if (record.bindText(nameOf(keptAs)) && record.bindInt(told) && record.execute()) {
            return true;
        }
    }
    gx::engineLog("CarryRecord: the carry from %s cannot be recorded as %s", keptAs.c_str(),
        told == kTold ? "told" : "done");
    return false;
}

CarryRecord::State stateOn(sqlite3* connection, const std::string& keptAs)
{
    std::string error;
    const std::optional<std::vector<SqlRow>> rows =
        connection != nullptr ? readAllRows(connection, kRead, {nameOf(keptAs)}, &error) : std::nullopt;
    if (!rows || rows->empty()) {
        return CarryRecord::State::None;
    }
    return numberIn(rows->front().front()) == static_cast<double>(kTold) ? CarryRecord::State::Told
                                                                         : CarryRecord::State::Carried;
}

}  // namespace

bool CarryRecord::noteCarried(const std::string& keptAs)
{
    return write(keptAs, kCarried);
}

bool CarryRecord::noteTold(const std::string& keptAs)
{
    SqlTransaction transaction;
    return transaction.isActive() && write(keptAs, kTold) && transaction.commit();
}

CarryRecord::State CarryRecord::stateOf(const std::string& keptAs)
{
    return stateOn(Common::getInstance()->database.connection(), keptAs);
}

CarryRecord::State CarryRecord::stateIn(const std::string& save, const std::string& keptAs)
{
    // A named pipe would block the open.
    if (!SqlDatabase::isRegularFile(save)) {
        return State::None;
    }
    sqlite3* connection = nullptr;
    State state = State::None;
    if (sqlite3_open_v2(readOnlyUri(save).c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        state = stateOn(connection, keptAs);
    }
    sqlite3_close(connection);
    return state;
}
