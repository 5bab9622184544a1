#include "native/store/StoreJournal.h"

#include <cstdint>

#include "engine/core/base/GxLog.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/TableShape.h"
#include "native/store/StoreTexts.h"

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS store_journal(id INTEGER PRIMARY KEY AUTOINCREMENT, product TEXT NOT NULL, "
    "state INTEGER NOT NULL, error TEXT NOT NULL DEFAULT '');";
// 1 for a row the store can use: a whole id above 0, a product named and one of the four states.
// Any other row (written by something else, or read from a damaged file) is never taken for a
// transaction: it is skipped with a log line and left where it is.
constexpr const char* kReadable =
    "coalesce((cast(id as integer) > 0 and cast(cast(id as integer) as text) = cast(id as text) and typeof(product) "
    "= 'text' and product <> '' and cast(state as integer) between 0 and 3 and cast(cast(state as integer) as text) "
    "= cast(state as text)), 0)";
constexpr const char* kError = "case when typeof(error) = 'text' then error else '' end";
constexpr const char* kFailInterrupted = "update store_journal set state = ?, error = ? where state = ?;";
// The id bound NULL takes the counter's next one.
constexpr const char* kInsert =
    "insert into store_journal(id, product, state) values(?, ?, ?) returning cast(id as text);";
// Whether the counter of ids has reached the top: AUTOINCREMENT then has no id left to give.
constexpr const char* kIdsUsedUp =
    "select coalesce((select max(cast(seq as integer)) from sqlite_sequence where name = 'store_journal'), 0) >= "
    "9223372036854775807 or coalesce((select max(id) from store_journal), 0) >= 9223372036854775807;";
constexpr const char* kUpdate = "update store_journal set state = ?, error = ? where id = ?;";
constexpr const char* kDelete = "delete from store_journal where id = ?;";
constexpr const char* kWriteCarried = "insert or replace into store_journal(id, product, state, error) values(?, ?, ?, ?);";

constexpr int kPurchasing = static_cast<int>(StoreTransactionState::Purchasing);
constexpr int kFailed = static_cast<int>(StoreTransactionState::Failed);

// The columns every read of a transaction takes, the readable flag last.
std::string selectTransactions(const std::string& condition)
{
    return std::string("select cast(id as text), product, state, error, ") + kReadable + " from store_journal where " +
           condition + ";";
}

// The transaction of a row read with selectTransactions; nullopt, logged, for a row the store
// cannot use.
std::optional<StoreTransaction> transactionAtRow(const SqlStatement& row)
{
    if (row.getIntAt(4) != 1) {
        gx::engineLog("store: journal row %s (product '%s', state '%s') cannot be read; it is skipped and left as it is",
            row.getTextAt(0).c_str(), row.getTextAt(1).c_str(), row.getTextAt(2).c_str());
        return std::nullopt;
    }
    StoreTransaction transaction;
    transaction.identifier = row.getTextAt(0);
    transaction.productIdentifier = row.getTextAt(1);
    transaction.state = static_cast<StoreTransactionState>(row.getIntAt(2));
    transaction.error = row.getTextAt(3);
    return transaction;
}

// What a journal of another shape keeps: its rows the store can use, under their own ids. Of rows
// that repeat an id only the first is kept (the others stay in the old table): the journal holds
// one transaction per id.
bool copyReadableRows(const std::string& movedTo, const TableColumns& columns)
{
    if (!TableShape::hasColumn(columns, "id") || !TableShape::hasColumn(columns, "product")
        || !TableShape::hasColumn(columns, "state")) {
        return true;
    }
    const std::string rows = std::string(" from \"") + movedTo + "\" where " + kReadable;
    SqlStatement repeated(("select count(*) - count(distinct cast(id as integer))" + rows + ";").c_str());
    if (!repeated.step()) {
        return false;
    }
    if (repeated.getInt64At(0) > 0) {
        gx::engineLog("store: %lld journal rows repeat the id of an earlier row; the first of each is kept and the "
                      "others are left in %s", static_cast<long long>(repeated.getInt64At(0)), movedTo.c_str());
    }
    const std::string error = TableShape::hasColumn(columns, "error") ? kError : "''";
    const std::string copy = "insert or ignore into store_journal(id, product, state, error) select cast(id as "
                             "integer), product, cast(state as integer), " + error + rows + ";";
    SqlStatement statement(copy.c_str());
    return statement.execute();
}

bool failInterrupted()
{
    SqlStatement interrupted(kFailInterrupted);
    interrupted.bindInt(kFailed);
    interrupted.bindText(StoreTexts::get(StoreTexts::kInterrupted));
    interrupted.bindInt(kPurchasing);
    return interrupted.execute();
}

// The ids of the recorded credits that the journal could have given (whole numbers above 0, as it
// writes them), as a query of one column "whole"; nullopt (logged) when the record table cannot
// be read. A table without the records' column records none.
std::optional<std::string> creditedJournalIds()
{
    const std::optional<TableColumns> columns = TableShape::columnsOf(GoldCredits::kCreditedTable);
    if (!columns) {
        return std::nullopt;
    }
    if (!TableShape::hasColumn(*columns, GoldCredits::kCreditedColumn)) {
        return std::string("select null as whole where 0");
    }
    return "select cast(id as integer) as whole from (select " + GoldCredits::recordedId(GoldCredits::kCreditedColumn) +
           " as id from " + GoldCredits::kCreditedTable + ") where cast(id as integer) > 0 and cast(cast(id as "
           "integer) as text) = id";
}

// A new transaction under the id of a recorded credit would be taken for that credit and the
// player would get nothing for it. The journal's counter can be lost while the records stay (the
// journal dropped, made again, or not carried out of a damaged save), so it is kept above every
// recorded id whenever the journal is opened.
bool keepIdsAboveCredits()
{
    const std::optional<std::string> credited = creditedJournalIds();
    if (!credited) {
        return false;
    }
    SqlStatement highest(("select coalesce(max(whole), 0) from (" + *credited + ");").c_str());
    if (!highest.step()) {
        return false;
    }
    const int64_t top = highest.getInt64At(0);
    return top == 0 || TableShape::keepSequenceAtLeast(StoreJournal::kTable, top);
}

// The id of a new transaction: 0 for the counter's next one. Once the counter is at the top, an
// insert that leaves the id to it fails as a full disk would, and no purchase could ever be made
// again: the new transaction then takes the lowest id that is neither in the journal nor recorded
// as credited, so it is never taken for another. Nullopt (logged) when that cannot be told.
std::optional<int64_t> newTransactionId()
{
    SqlStatement usedUp(kIdsUsedUp);
    if (!usedUp.step()) {
        return std::nullopt;
    }
    if (usedUp.getIntAt(0) != 1) {
        return 0;
    }
    const std::optional<std::string> credited = creditedJournalIds();
    if (!credited) {
        return std::nullopt;
    }
    const std::string used = "select id as whole from store_journal union " + *credited;
    SqlStatement lowest(("select min(candidate) from (select 1 as candidate union select whole + 1 from (" + used +
                         ") where whole between 1 and 9223372036854775806) where candidate not in (" + used + ");")
                            .c_str());
    if (!lowest.step() || lowest.getInt64At(0) < 1) {
        gx::engineLog("store: the journal has no transaction id left");
        return std::nullopt;
    }
    gx::engineLog("store: the journal's counter of ids is at the top; the new transaction takes the free id %lld",
        static_cast<long long>(lowest.getInt64At(0)));
    return lowest.getInt64At(0);
}

}  // namespace

CarriedTable StoreJournal::carriedTable()
{
    // Read past any index, which may be what is damaged.
    const std::string rows = std::string("select cast(id as integer), product, cast(state as integer), ") + kError +
                             " from store_journal not indexed where " + kReadable;
    CarriedTable table{kTable, kCreate, rows + ";", kWriteCarried, nullptr};
    // A purchase paid for may have been credited already, which only the record of credited
    // transactions tells: without it, crediting the purchase again could pay it twice, so it stays
    // behind in the kept file.
    table.standsOn = GoldCredits::kCreditedTable;
    table.isPaidPurchase = [](const SqlRow& row) {
        constexpr size_t kState = 2;
        return row.size() > kState &&
               numberIn(row[kState]) == static_cast<double>(static_cast<int>(StoreTransactionState::Purchased));
    };
    table.needs = {"id", "product", "state"};
    return table;
}

bool StoreJournal::open()
{
    if (m_opened) {
        return true;
    }
    bool opened = false;
    {
        // A journal of another shape is mended together with its counter of ids and the failing
        // of the interrupted payments, or none of it happens.
        SqlTransaction transaction;
        opened = transaction.isActive() && TableShape::mend(kTable, kCreate, copyReadableRows) && keepIdsAboveCredits()
                 && failInterrupted() && transaction.commit();
    }
    if (!opened) {
        // Tried again at the next use: a save problem that passes (another program holding the
        // save, a full disk) keeps the journal shut only while it lasts. No payment of this run is
        // in the journal before it opens, so the interrupted ones failed then are an earlier run's.
        if (!m_toldUnusable) {
            gx::engineLog("store: the transaction journal cannot be used");
        }
        m_toldUnusable = true;
        return false;
    }
    m_opened = true;
    return true;
}

std::optional<StoreTransaction> StoreJournal::add(const std::string& productIdentifier)
{
    if (!open()) {
        return std::nullopt;
    }
    const std::optional<int64_t> id = newTransactionId();
    if (!id) {
        return std::nullopt;
    }
    SqlStatement insert(kInsert);
    if (*id == 0) {
        insert.bindNull();
    } else {
        insert.bindInt64(*id);
    }
    insert.bindText(productIdentifier);
    insert.bindInt(kPurchasing);
    if (!insert.step()) {
        return std::nullopt;
    }
    StoreTransaction transaction;
    transaction.identifier = insert.getTextAt(0);
    transaction.productIdentifier = productIdentifier;
    return transaction;
}

bool StoreJournal::setState(const std::string& identifier, StoreTransactionState state, const std::string& error)
{
    if (!open()) {
        return false;
    }
    SqlStatement update(kUpdate);
    update.bindInt(static_cast<int>(state));
    update.bindText(error);
    update.bindText(identifier);
    // A transaction whose row is gone was not recorded as settled.
    return update.executeOnRows();
}

std::optional<StoreTransaction> StoreJournal::find(const std::string& identifier)
{
    if (!open()) {
        return std::nullopt;
    }
    SqlStatement select(selectTransactions("id = ?").c_str());
    select.bindText(identifier);
    if (!select.step()) {
        return std::nullopt;
    }
    return transactionAtRow(select);
}

bool StoreJournal::remove(const std::string& identifier)
{
    if (!find(identifier)) {
        return false;
    }
    SqlStatement remove(kDelete);
    remove.bindText(identifier);
    return remove.executeOnRows();
}

std::vector<StoreTransaction> StoreJournal::unfinished()
{
    std::vector<StoreTransaction> transactions;
    if (!open()) {
        return transactions;
    }
    // Every row but the readable ones still purchasing, so that each unreadable one is told of.
    SqlStatement select(selectTransactions(std::string("not (") + kReadable + " and state = ?) order by id").c_str());
    select.bindInt(kPurchasing);
    while (select.step()) {
        if (std::optional<StoreTransaction> transaction = transactionAtRow(select)) {
            transactions.push_back(*transaction);
        }
    }
    return transactions;
}
