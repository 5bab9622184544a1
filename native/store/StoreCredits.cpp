/*
 * Adds a purchase's points to the player's gold at most once per transaction id, using a table of
 * ids already credited. The crediting method opens a database transaction, looks for the mark,
 * adds the points of each matching master data row, writes the mark and commits last. The mark is
 * dropped separately, by a later call.
 */
#include "native/store/StoreCredits.h"

#include "engine/core/base/GxLog.h"
#include "game/core/Common.h"
#include "game/core/SqlStatement.h"
#include "game/core/SqlTransaction.h"
#include "game/core/gameStatements.h"
#include "game/core/masterData.h"

namespace {

// The primary key makes a second insert of an id fail, so mark returns false and the credit around
// it is not committed.
constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS store_credited(transaction_id TEXT PRIMARY KEY);";
constexpr const char* kSelect = "select count(*) from store_credited where transaction_id = ?;";
constexpr const char* kInsert = "insert into store_credited(transaction_id) values(?);";
constexpr const char* kDelete = "delete from store_credited where transaction_id = ?;";
constexpr const char* kGoldTable = "gold";

}  // namespace

bool StoreCredits::createTable()
{
    // Repeating this is harmless, so the methods that need the table call it first instead of
    // relying on a setup step.
    SqlStatement create(kCreate);
    return create.execute();
}

bool StoreCredits::isCredited(const std::string& transaction)
{
    if (!createTable()) {
        return true;
    }
    SqlStatement select(kSelect);
    select.bindText(transaction);
    // A count gives one row even for an unknown id, so no row here means the read failed, which
    // answers true.
    return !select.step() || select.getIntAt(0) != 0;
}

bool StoreCredits::mark(const std::string& transaction)
{
    if (!createTable()) {
        return false;
    }
    SqlStatement insert(kInsert);
    insert.bindText(transaction);
    if (!insert.execute()) {
        gx::engineLog("store: the credit of transaction %s could not be marked", transaction.c_str());
        return false;
    }
    return true;
}

void StoreCredits::forget(const std::string& transaction)
{
    SqlStatement remove(kDelete);
    remove.bindText(transaction);
    remove.execute();
}

std::vector<int> StoreCredits::pointsOf(const std::string& productIdentifier)
{
    // Rows sharing the identifier add up: points of 100 and 50 return both entries, and the credit
    // adds 150.
    std::vector<int> points;
    const picojson::value& rows = masterMember(Common::getInstance()->config, kGoldTable);
    for (size_t i = 0; i < masterCount(rows); ++i) {
        const picojson::value& row = masterElement(rows, static_cast<long>(i));
        if (masterString(masterMember(row, "itemid"), "") == productIdentifier) {
            points.push_back(masterInt(masterNumber(masterMember(row, "point"), 0)));
        }
    }
    return points;
}

bool StoreCredits::creditFromMasterData(const std::string& transaction, const std::string& productIdentifier)
{
    if (!Common::getInstance()->configError.empty() || Common::getInstance()->config.is<picojson::null>()) {
        // Without the master data nothing can be credited; the purchase waits for a good start.
        gx::engineLog("store: no master data to credit transaction %s from; it waits", transaction.c_str());
        return false;
    }
    SqlTransaction writes;
    if (!writes.isActive()) {
        return false;
    }
    if (isCredited(transaction)) {
        return true;
    }
    for (const int point : pointsOf(productIdentifier)) {
        SqlStatement add(sql::kAddGold);
        add.bindInt(point);
        if (!add.execute()) {
            return false;
        }
    }
    // The order matters: a failed mark skips the commit, so gold is not kept without its mark.
    return mark(transaction) && writes.commit();
}
