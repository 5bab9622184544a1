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
constexpr const char* kInsert = "insert into store_journal(product, state) values(?, ?) returning cast(id as text);";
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

// What a journal of another shape keeps: its rows the store can use, under their own ids.
bool copyReadableRows(const std::string& movedTo, const TableColumns& columns)
{
    if (!TableShape::hasColumn(columns, "id") || !TableShape::hasColumn(columns, "product")
        || !TableShape::hasColumn(columns, "state")) {
        return true;
    }
    const std::string error = TableShape::hasColumn(columns, "error") ? kError : "''";
    const std::string copy = "insert into store_journal(id, product, state, error) select cast(id as integer), "
                             "product, cast(state as integer), " + error + " from \"" + movedTo + "\" where " +
                             kReadable + ";";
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

// The highest id of a credited transaction, 0 when none is recorded. A record that is no whole
// number above 0, written as the journal writes its ids, is no id the journal gave.
std::string highestCreditedId()
{
    const std::string id = GoldCredits::kCreditedColumn;
    return "select coalesce(max(whole), 0) from (select cast(" + id + " as integer) as whole, cast(" + id +
           " as text) as written from " + GoldCredits::kCreditedTable +
           ") where whole > 0 and cast(whole as text) = written;";
}

// A new transaction under the id of a recorded credit would be taken for that credit and the
// player would get nothing for it. The journal's counter can be lost while the records stay (the
// journal dropped, made again, or not carried out of a damaged save), so it is kept above every
// recorded id whenever the journal is opened.
bool keepIdsAboveCredits()
{
    const std::optional<TableColumns> columns = TableShape::columnsOf(GoldCredits::kCreditedTable);
    if (!columns) {
        return false;
    }
    if (!TableShape::hasColumn(*columns, GoldCredits::kCreditedColumn)) {
        return true;
    }
    SqlStatement highest(highestCreditedId().c_str());
    if (!highest.step()) {
        return false;
    }
    const int64_t credited = highest.getInt64At(0);
    return credited == 0 || TableShape::keepSequenceAtLeast(StoreJournal::kTable, credited);
}

}  // namespace

CarriedTable StoreJournal::carriedTable()
{
    // Read past any index, which may be what is damaged.
    const std::string read = std::string("select cast(id as integer), product, cast(state as integer), ") + kError +
                             " from store_journal not indexed where " + kReadable + ";";
    return CarriedTable{kTable, kCreate, read, kWriteCarried, nullptr};
}

bool StoreJournal::open()
{
    if (m_opened) {
        return *m_opened;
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
        gx::engineLog("store: the transaction journal cannot be used");
    }
    m_opened = opened;
    return opened;
}

std::optional<StoreTransaction> StoreJournal::add(const std::string& productIdentifier)
{
    if (!open()) {
        return std::nullopt;
    }
    SqlStatement insert(kInsert);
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
    return update.execute();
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
    return remove.execute();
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
