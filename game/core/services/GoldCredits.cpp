#include "game/core/services/GoldCredits.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/TableShape.h"
#include "game/core/services/masterData.h"
#include "game/core/text/textFormat.h"

namespace {

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS store_credited(transaction_id TEXT PRIMARY KEY);";
constexpr const char* kInsert = "insert into store_credited(transaction_id) values(?);";
constexpr const char* kWriteCarried = "insert or ignore into store_credited(transaction_id) values(?);";
constexpr const char* kGoldTable = "gold";

// The transaction id each record holds, however it is stored: a blob or a whole REAL left by
// something else must count as the credit it records, or the purchase is credited twice.
std::string recordedTransaction()
{
    return GoldCredits::recordedId(GoldCredits::kCreditedColumn);
}

// The records of the transaction's id; read past the table's index, which holds the stored values
// and not the ids read of them.
std::string recordsOf(const char* verb)
{
    return std::string(verb) + " from store_credited where " + recordedTransaction() + " = ?;";
}

bool runWithText(const std::string& sql, const std::string& value)
{
    SqlStatement statement(sql.c_str());
    return statement.bindText(value) && statement.execute();
}

// What a record table of another shape keeps: the transactions in a column of the record's name;
// a table without one holds nothing the game wrote.
bool copyRecords(const std::string& movedTo, const TableColumns& columns)
{
    if (!TableShape::hasColumn(columns, GoldCredits::kCreditedColumn)) {
        return true;
    }
    const std::string copy = "insert or ignore into store_credited(transaction_id) select id from (select " +
                             recordedTransaction() + " as id from \"" + movedTo + "\") where id is not null;";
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
    SqlStatement select(recordsOf("select count(*)").c_str());
    if (!select.bindText(transaction) || !select.step()) {
        return std::nullopt;
    }
    return select.getIntAt(0);
}

}  // namespace

std::string GoldCredits::recordedId(const std::string& column)
{
    // A REAL is whole when it equals its conversion to an integer, which SQLite saturates, so one
    // beyond the 64-bit range is no id.
    return "(case typeof(" + column + ") when 'text' then nullif(" + column + ", '') when 'blob' then nullif(cast(" +
           column + " as text), '') when 'integer' then cast(" + column + " as text) when 'real' then case when " +
           column + " = cast(" + column + " as integer) then cast(cast(" + column + " as integer) as text) end end)";
}

GoldCredits* GoldCredits::getInstance()
{
    static GoldCredits instance;
    return &instance;
}

std::optional<GoldCredits::GoldPack> GoldCredits::packAt(long row)
{
    const Common* common = Common::getInstance();
    const std::string place = std::string(kGoldTable) + "[" + std::to_string(row) + "]";
    const picojson::value& pack = masterElement(masterMember(common->config, kGoldTable), row);
    const picojson::value& product = masterMember(pack, "itemid");
    // A pack without a product would be sold as "", and its purchase could never be read back.
    if (!product.is<std::string>() || product.get<std::string>().empty()) {
        common->reportFallback(place + ".itemid", product.is<picojson::null>() ? "is missing"
                                                  : product.is<std::string>() ? "is empty" : "is not a text",
            Common::kNotUsed);
        return std::nullopt;
    }
    // Checked where it is read (reported there); a pack that brings no gold would be paid for nothing.
    const std::optional<double> point = common->findRowNumber(kGoldTable, row, "point");
    if (!point) {
        return std::nullopt;
    }
    const int points = masterInt(*point);
    if (points < 1) {
        common->reportFallback(place + ".point", "is below 1", Common::kNotUsed);
        return std::nullopt;
    }
    return GoldPack{product.get<std::string>(), points};
}

std::vector<int> GoldCredits::pointsOf(const std::string& productIdentifier)
{
    std::vector<int> points;
    const size_t rows = masterCount(masterMember(Common::getInstance()->config, kGoldTable));
    for (size_t i = 0; i < rows; ++i) {
        const std::optional<GoldPack> pack = packAt(static_cast<long>(i));
        if (pack && pack->product == productIdentifier) {
            points.push_back(pack->points);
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
    // Under the rule of every write: while the save is held or the disk full the credit waits, and
    // once the save answers it is written at once, also when a flush left the file closed (a
    // statement alone opens it again only every so often).
    if (!Common::getInstance()->database.canSaveNow()) {
        gx::engineLog("GoldCredits: the game cannot save; transaction %s waits", transaction.c_str());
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
    int64_t notKept = 0;
    if (!writeCredit(transaction, points, &notKept) || !writes.commit()) {
        gx::engineLog("GoldCredits: transaction %s was not credited; it waits", transaction.c_str());
        return Credit::NotNow;
    }
    // Committed: a failed flush loses nothing, the next one writes it out.
    Common::getInstance()->database.reopen();
    if (notKept > 0) {
        // Paid for and not kept: the player hears of it, not only the log.
        const int shown = static_cast<int>(std::min<int64_t>(notKept, INT_MAX));
        NativeAccess::getInstance()->showAlert(
            formatText(Common::getInstance()->getConfigString(kGoldNotKeptMessage), {shown}));
    }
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

bool GoldCredits::writeCredit(const std::string& transaction, const std::vector<int>& points, int64_t* notKept)
{
    // Summed wide and added once: the gold stays inside its range however near the top it is.
    int64_t sum = 0;
    for (const int point : points) {
        sum += point;
    }
    // Read here rather than added to, to tell what passed the top.
    const std::optional<int> held = Gold::held();
    if (!held || !Gold::write(*held + sum, "the gold after a store purchase")) {
        return false;
    }
    if (notKept != nullptr) {
        *notKept = std::max<int64_t>(0, *held + sum - Gold::kMax);
    }
    return runWithText(kInsert, transaction);
}

CarriedTable GoldCredits::carriedTable()
{
    // Read past the table's index, which may be what is damaged.
    const std::string read = "select id from (select " + recordedTransaction() +
                             " as id from store_credited not indexed) where id is not null;";
    CarriedTable table{kCreditedTable, kCreate, read, kWriteCarried, nullptr};
    // Without it no record reads, and every purchase it recorded would be credited again.
    table.needs = {kCreditedColumn};
    return table;
}

void GoldCredits::purchaseFinished(const std::string& transaction)
{
    // A record left behind only costs a row: the store never reports a finished transaction again.
    runWithText(recordsOf("delete"), transaction);
}
