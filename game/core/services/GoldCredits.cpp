#include "game/core/services/GoldCredits.h"

#include <cstdint>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/TableShape.h"
#include "game/core/services/masterData.h"

namespace {

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS store_credited(transaction_id TEXT PRIMARY KEY);";
constexpr const char* kSelect = "select count(*) from store_credited where transaction_id = ?;";
constexpr const char* kInsert = "insert into store_credited(transaction_id) values(?);";
constexpr const char* kDelete = "delete from store_credited where transaction_id = ?;";
// Read past the table's index, which may be what is damaged.
constexpr const char* kReadForCarry =
    "select transaction_id from store_credited not indexed where typeof(transaction_id) = 'text' and "
    "transaction_id <> '';";
constexpr const char* kWriteCarried = "insert or ignore into store_credited(transaction_id) values(?);";
constexpr const char* kGoldTable = "gold";

bool runWithText(const char* sql, const std::string& value)
{
    SqlStatement statement(sql);
    return statement.bindText(value) && statement.execute();
}

// What a record table of another shape keeps: the transactions in a column of the record's name, as
// texts; a table without one holds nothing the game wrote.
bool copyRecords(const std::string& movedTo, const TableColumns& columns)
{
    if (!TableShape::hasColumn(columns, GoldCredits::kCreditedColumn)) {
        return true;
    }
    const std::string copy = "insert or ignore into store_credited(transaction_id) select cast(transaction_id as "
                             "text) from \"" + movedTo + "\" where typeof(transaction_id) in ('text', 'integer') "
                             "and transaction_id <> '';";
    SqlStatement statement(copy.c_str());
    return statement.execute();
}

// The records of the transaction (0 or 1); nullopt when the table cannot answer.
std::optional<int> countRecords(const std::string& transaction)
{
    // Mended inside the credit's transaction: the table is made again together with the credit, or
    // neither happens.
    if (!TableShape::mend(GoldCredits::kCreditedTable, kCreate, copyRecords)) {
        return std::nullopt;
    }
    SqlStatement select(kSelect);
    if (!select.bindText(transaction) || !select.step()) {
        return std::nullopt;
    }
    return select.getIntAt(0);
}

}  // namespace

GoldCredits* GoldCredits::getInstance()
{
    static GoldCredits instance;
    return &instance;
}

std::vector<int> GoldCredits::pointsOf(const std::string& productIdentifier)
{
    std::vector<int> points;
    const Common* common = Common::getInstance();
    const picojson::value& rows = masterMember(common->config, kGoldTable);
    for (size_t i = 0; i < masterCount(rows); ++i) {
        const picojson::value& row = masterElement(rows, static_cast<long>(i));
        if (masterString(masterMember(row, "itemid"), "") == productIdentifier) {
            // Checked where it is read: a point of -300 would take gold for a purchase.
            points.push_back(common->getRowInt(kGoldTable, static_cast<long>(i), "point"));
        }
    }
    return points;
}

PurchaseCreditor::Credit GoldCredits::creditPurchase(const std::string& transaction,
    const std::string& productIdentifier)
{
    if (!Common::getInstance()->hasConfig()) {
        gx::engineLog("GoldCredits: no master data to credit transaction %s from; it waits", transaction.c_str());
        return Credit::NotNow;
    }
    SqlTransaction writes;
    if (!writes.isActive()) {
        gx::engineLog("GoldCredits: transaction %s cannot be credited now; it waits", transaction.c_str());
        return Credit::NotNow;
    }
    const std::optional<bool> credited = isCredited(transaction);
    if (!credited) {
        return Credit::NotNow;
    }
    if (*credited) {
        // What the check mended of the record table is kept.
        writes.commit();
        return Credit::AlreadyCredited;
    }
    // Checked after the record: a credit made before stays done with when the product is dropped.
    const std::vector<int> points = pointsOf(productIdentifier);
    if (points.empty()) {
        writes.commit();
        gx::engineLog("GoldCredits: transaction %s is of product %s, which the master data does not sell; nothing is "
                      "credited and it stays in the store", transaction.c_str(), productIdentifier.c_str());
        return Credit::UnknownProduct;
    }
    if (!writeCredit(transaction, points) || !writes.commit()) {
        gx::engineLog("GoldCredits: transaction %s was not credited; it waits", transaction.c_str());
        return Credit::NotNow;
    }
    // Committed: a failed flush loses nothing, the next one writes it out.
    Common::getInstance()->database.reopen();
    return Credit::Credited;
}

std::optional<bool> GoldCredits::isCredited(const std::string& transaction)
{
    // A table that cannot answer (unreadable, or of another shape that could not be mended) never
    // counts as "credited": the purchase would be finished with nothing added.
    const std::optional<int> count = countRecords(transaction);
    if (!count) {
        gx::engineLog("GoldCredits: whether transaction %s was credited cannot be told", transaction.c_str());
        return std::nullopt;
    }
    return *count != 0;
}

bool GoldCredits::writeCredit(const std::string& transaction, const std::vector<int>& points)
{
    // Summed wide and added once: the gold stays inside its range however near the top it is.
    int64_t sum = 0;
    for (const int point : points) {
        sum += point;
    }
    if (sum != 0 && !Gold::add(sum, "the gold after a store purchase")) {
        return false;
    }
    return runWithText(kInsert, transaction);
}

CarriedTable GoldCredits::carriedTable()
{
    return CarriedTable{kCreditedTable, kCreate, kReadForCarry, kWriteCarried, nullptr};
}

void GoldCredits::purchaseFinished(const std::string& transaction)
{
    // A record left behind only costs a row: the store never reports a finished transaction again.
    runWithText(kDelete, transaction);
}
