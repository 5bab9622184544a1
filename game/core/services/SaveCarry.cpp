#include "game/core/services/SaveCarry.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "engine/core/base/GxLog.h"
#include "game/core/services/CarryRecord.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/TableShape.h"

namespace {

// Fails on a file that is no database at all, before any table is tried.
// A file cut short of the pages its header counts is refused whole unless the schema is taken as
// writable; on this read-only, immutable connection nothing can be written all the same, and a
// table whose pages are gone fails its own read.
constexpr const char* kReadPastItsEnd = "pragma writable_schema = 1;";
constexpr const char* kHolds =
    "select 1 from sqlite_master where type in ('table', 'view') and lower(name) = lower(?);";
constexpr const char* kReadable = "select count(*) from sqlite_master;";
constexpr const char* kSequence = "select seq from sqlite_sequence where name = ?;";

std::vector<CarriedTable>& registry()
{
    static std::vector<CarriedTable> tables;
    return tables;
}

// What is carried of one table: the rows its check accepted and its counter of ids.
struct CarriedRows {
    const CarriedTable* table;
    std::vector<SqlRow> rows;
    std::optional<long long> sequence;
    // The game's columns the kept table lacked, or whose values its check could not keep (in lower
    // case).
    std::vector<std::string> lacked;
    // The rows the kept table holds that are not carried: passed over by the read (unreadable) or
    // refused by the check.
    size_t rowsLeft = 0;
    // The read stopped at damage: the rows past it, however many, are left behind.
    bool cutShort = false;
    // The rows read that are purchases paid for (CarriedTable::isPaidPurchase).
    size_t paidRows = 0;

    bool leftSome() const { return rowsLeft > 0 || cutShort; }
};

// Lower case, as SQLite compares names.
std::string lowered(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// Whether the game makes the table with a counter of ids (AUTOINCREMENT), which its statement,
// the game's own text, says. Only such a table's counter is carried: SQLite keeps none for another,
// and the new save has no table of counters until it makes one that does.
bool countsIds(const CarriedTable& table)
{
    return lowered(table.create).find("autoincrement") != std::string::npos;
}

// Keeps the more that is known to stay behind of the two.
void noteLeft(PurchasesLeft* left, PurchasesLeft found)
{
    *left = std::max(*left, found);
}

// A kept table that lacks some of the game's columns (of another shape) is read through a copy of it
// in the connection's own temporary schema, which comes first for unqualified names: the copy has
// every column of the game's, those the table lacks as NULL, so that one missing column does not
// keep the others behind. The copy reads the table whole or fails, as the read itself would.
// Answers the game's columns the table lacks.
std::vector<std::string> readThroughGameColumns(sqlite3* kept, const CarriedTable& table)
{
    std::string error;
    const std::optional<std::vector<SqlRow>> found =
        readAllRows(kept, "select lower(name) from pragma_table_info(?);", {table.name}, &error);
    const std::optional<TableColumns> game = TableShape::columnsMadeBy(table.name, table.create.c_str());
    if (!found || found->empty() || !game) {
        return {};
    }
    std::set<std::string> present;
    for (const SqlRow& row : *found) {
        if (const auto* name = std::get_if<std::string>(&row.front())) {
            present.insert(*name);
        }
    }
    std::string columns;
    std::vector<std::string> lacked;
    for (const ColumnShape& column : *game) {
        const bool has = present.count(lowered(column.name)) != 0;
        if (!has) {
            lacked.push_back(lowered(column.name));
        }
        columns += (columns.empty() ? "" : ", ") + (has ? "" : std::string("NULL as ")) + "\"" + column.name + "\"";
    }
    if (lacked.empty()) {
        return lacked;
    }
    const std::string copy =
        "create temp table \"" + table.name + "\" as select " + columns + " from main.\"" + table.name + "\";";
    if (sqlite3_exec(kept, copy.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        gx::engineLog("SaveCarry: %s lacks some of the game's columns; the others are read", table.name.c_str());
    }
    return lacked;
}

// The first column the table's rows need that the kept table lacks; empty when it has them all.
std::string neededColumnLacked(const CarriedTable& table, const std::vector<std::string>& lacked)
{
    for (const std::string& need : table.needs) {
        if (std::find(lacked.begin(), lacked.end(), lowered(need)) != lacked.end()) {
            return need;
        }
    }
    return {};
}

// The names the statement gives its columns, in lower case; none when it cannot be prepared.
std::vector<std::string> columnNamesOf(sqlite3* kept, const std::string& sql)
{
    std::vector<std::string> names;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(kept, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const char* name = sqlite3_column_name(statement, column);
            names.push_back(lowered(name != nullptr ? name : ""));
        }
    }
    sqlite3_finalize(statement);
    return names;
}

// The rows the kept table holds, counted past any index; nullopt when they cannot be counted.
std::optional<long long> storedRows(sqlite3* kept, const std::string& table)
{
    std::string error;
    const std::optional<std::vector<SqlRow>> count =
        readAllRows(kept, "select count(*) from \"" + table + "\" not indexed;", {}, &error);
    if (!count || count->empty()) {
        return std::nullopt;
    }
    const std::optional<double> number = numberIn(count->front().front());
    return number ? std::optional<long long>(static_cast<long long>(*number)) : std::nullopt;
}

// Adds to `emptied` the columns whose value, read, the table's check could not keep: made NULL, or
// put to another number (a gold below nothing is none).
void addEmptied(const SqlRow& read, const SqlRow& kept, const std::vector<std::string>& names,
    std::vector<std::string>* emptied)
{
    for (size_t column = 0; column < read.size() && column < kept.size() && column < names.size(); ++column) {
        const bool lost = !std::holds_alternative<std::monostate>(read[column]) &&
                          (std::holds_alternative<std::monostate>(kept[column]) ||
                              numberIn(read[column]) != numberIn(kept[column]));
        if (lost && std::find(emptied->begin(), emptied->end(), names[column]) == emptied->end()) {
            emptied->push_back(names[column]);
        }
    }
}

// Whether the kept file holds a table or view of the name.
bool holdsTable(sqlite3* kept, const std::string& name)
{
    std::string error;
    const std::optional<std::vector<SqlRow>> found = readAllRows(kept, kHolds, {name}, &error);
    return found && !found->empty();
}

std::optional<CarriedRows> readTable(sqlite3* kept, const CarriedTable& table)
{
    const std::vector<std::string> lacked = readThroughGameColumns(kept, table);
    const std::string needed = neededColumnLacked(table, lacked);
    if (!needed.empty()) {
        gx::engineLog("SaveCarry: %s lacks its column %s, which its rows need; none of it is carried",
            table.name.c_str(), needed.c_str());
        return std::nullopt;
    }
    SqlRowsRead found = readRows(kept, table.read, {});
    if (!found.whole && found.rows.empty()) {
        gx::engineLog("SaveCarry: %s cannot be read (%s); none of it is carried", table.name.c_str(),
            found.error.c_str());
        return std::nullopt;
    }
    const size_t readCount = found.rows.size();
    CarriedRows carried{&table, {}, std::nullopt, lacked};
    carried.cutShort = !found.whole;
    const std::vector<std::string> names = columnNamesOf(kept, table.read);
    size_t refused = 0;
    for (SqlRow& row : found.rows) {
        if (table.accept == nullptr) {
            carried.rows.push_back(std::move(row));
            continue;
        }
        const SqlRow read = row;
        if (!table.accept(row)) {
            ++refused;
            continue;
        }
        addEmptied(read, row, names, &carried.lacked);
        carried.rows.push_back(std::move(row));
    }
    if (carried.cutShort) {
        // What SQLite read before the damage is the player's all the same, each row through the
        // table's check like any other.
        gx::engineLog("SaveCarry: %s cannot be read past its first %zu rows (%s); %zu of them are carried, the rest "
                      "is left behind",
            table.name.c_str(), readCount, found.error.c_str(), carried.rows.size());
    }
    // What the read itself passed over (rows it cannot make out) is left behind as well.
    const std::optional<long long> stored = storedRows(kept, table.name);
    const size_t passedOver =
        stored && *stored > static_cast<long long>(readCount) ? static_cast<size_t>(*stored) - readCount : 0;
    carried.rowsLeft = refused + passedOver;
    if (table.isPaidPurchase != nullptr) {
        carried.paidRows = static_cast<size_t>(std::count_if(carried.rows.begin(), carried.rows.end(),
            [&table](const SqlRow& row) { return table.isPaidPurchase(row); }));
    }
    if (!countsIds(table)) {
        return carried;
    }
    // Without a counter (no AUTOINCREMENT in the kept file) the table's own ids are enough.
    std::string error;
    const std::optional<std::vector<SqlRow>> sequence = readAllRows(kept, kSequence, {table.name}, &error);
    if (sequence && !sequence->empty()) {
        if (const std::optional<double> given = numberIn(sequence->front().front())) {
            carried.sequence = static_cast<long long>(*given);
        }
    }
    return carried;
}

bool bindValue(SqlStatement& statement, const SqlValue& value)
{
    if (const auto* integer = std::get_if<long long>(&value)) {
        return statement.bindInt64(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return statement.bindDouble(*real);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return statement.bindText(*text);
    }
    return statement.bindNull();
}

bool writeTable(const CarriedRows& carried)
{
    {
        SqlStatement create(carried.table->create.c_str());
        if (!create.execute()) {
            return false;
        }
    }
    for (const SqlRow& row : carried.rows) {
        SqlStatement write(carried.table->write.c_str());
        for (const SqlValue& value : row) {
            if (!bindValue(write, value)) {
                return false;
            }
        }
        if (!write.execute()) {
            return false;
        }
    }
    return !carried.sequence || TableShape::keepSequenceAtLeast(carried.table->name, *carried.sequence);
}

// Every table of the list that reads from the kept file, whole or up to damage; empty (logged)
// when none does. `purchases` says what is known to stay behind of the paid purchases: some may,
// when a table of them did not read whole; some do, when a table gave fewer rows because the table
// it stands on did not read.
std::vector<CarriedRows> readKeptFile(const std::string& keptFile, const std::vector<CarriedTable>& tables,
    PurchasesLeft* purchases)
{
    std::vector<CarriedRows> carried;
    sqlite3* kept = nullptr;
    const int opened =
        sqlite3_open_v2(readOnlyUri(keptFile).c_str(), &kept, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK || sqlite3_exec(kept, kReadPastItsEnd, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(kept, kReadable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        gx::engineLog("SaveCarry: nothing of %s can be read (%s); nothing is carried", keptFile.c_str(),
            kept != nullptr ? sqlite3_errmsg(kept) : sqlite3_errstr(opened));
        sqlite3_close(kept);
        return carried;
    }
    // The tables the kept file holds that are not carried whole.
    std::set<std::string> notWhole;
    for (const CarriedTable& table : tables) {
        if (std::optional<CarriedRows> rows = readTable(kept, table)) {
            // A read cut short has said what it left.
            if (rows->rowsLeft > 0 && !rows->cutShort) {
                gx::engineLog("SaveCarry: %zu rows of %s cannot be read or hold what the game does not know; they are "
                              "left behind",
                    rows->rowsLeft, table.name.c_str());
            }
            if (rows->leftSome()) {
                notWhole.insert(lowered(table.name));
            }
            carried.push_back(std::move(*rows));
        } else if (holdsTable(kept, table.name)) {
            notWhole.insert(lowered(table.name));
        }
        if (table.isPaidPurchase != nullptr && notWhole.count(lowered(table.name)) != 0) {
            noteLeft(purchases, PurchasesLeft::Unread);
        }
    }
    for (CarriedRows& rows : carried) {
        const CarriedTable& table = *rows.table;
        if (table.standsOn.empty() || notWhole.count(lowered(table.standsOn)) == 0 || table.isPaidPurchase == nullptr) {
            continue;
        }
        gx::engineLog("SaveCarry: %s cannot be read whole, so only what %s holds that stands without it is carried",
            table.standsOn.c_str(), table.name.c_str());
        const size_t read = rows.rows.size();
        rows.rows.erase(std::remove_if(rows.rows.begin(), rows.rows.end(), table.isPaidPurchase), rows.rows.end());
        if (rows.rows.size() < read) {
            noteLeft(purchases, PurchasesLeft::Unsure);
        }
    }
    sqlite3_close(kept);
    return carried;
}

// Whether the path names the file the game's database has open.
bool isTheSaveInUse(const std::string& path)
{
    sqlite3* const connection = Common::getInstance()->database.connection();
    const char* const inUse = connection != nullptr ? sqlite3_db_filename(connection, "main") : nullptr;
    struct stat kept = {};
    struct stat save = {};
    return inUse != nullptr && stat(path.c_str(), &kept) == 0 && stat(inUse, &save) == 0 &&
           kept.st_dev == save.st_dev && kept.st_ino == save.st_ino;
}

// Writes every table read, and the record that the carry from the kept file is done, in one
// transaction; false (logged, nothing of it written) when the new save refuses any of it.
bool writeCarry(const std::vector<CarriedRows>& carried, const std::string& keptAs, const std::string& source)
{
    std::string summary;
    SqlTransaction transaction;
    bool written = transaction.isActive();
    for (const CarriedRows& rows : carried) {
        written = written && writeTable(rows);
        summary += (summary.empty() ? "" : ", ") + rows.table->name + " " + std::to_string(rows.rows.size());
    }
    if (!written || !CarryRecord::noteCarried(keptAs) || !transaction.commit()) {
        gx::engineLog("SaveCarry: the new save refused what was read of %s; nothing of it is carried", source.c_str());
        return false;
    }
    gx::engineLog("SaveCarry: carried from %s into the new save (rows by table): %s", source.c_str(), summary.c_str());
    return true;
}

// What the carry of the rows read left behind.
CarryOutcome outcomeOf(const std::vector<CarriedRows>& carried, const std::vector<CarriedTable>& tables,
    PurchasesLeft purchases)
{
    CarryOutcome outcome;
    outcome.purchasesLeft = purchases;
    for (const CarriedRows& rows : carried) {
        if (!rows.lacked.empty() || rows.leftSome()) {
            outcome.partlyCarried.push_back({rows.table->name, rows.lacked, rows.leftSome()});
        }
    }
    for (const CarriedTable& table : tables) {
        const bool wasCarried = std::any_of(carried.begin(), carried.end(),
            [&table](const CarriedRows& rows) { return rows.table->name == table.name; });
        if (!wasCarried) {
            outcome.notCarried.push_back(table.name);
        }
    }
    return outcome;
}

}  // namespace

void SaveCarry::registerTable(const CarriedTable& table)
{
    for (const CarriedTable& registered : registry()) {
        if (registered.name == table.name) {
            return;
        }
    }
    registry().push_back(table);
}

const std::vector<CarriedTable>& SaveCarry::registeredTables()
{
    return registry();
}

CarryResult SaveCarry::carryFrom(const std::string& source, const std::string& keptAs,
    const std::vector<CarriedTable>& tables, CarryOutcome* outcome)
{
    if (!SqlDatabase::isRegularFile(source)) {
        gx::engineLog("SaveCarry: %s is no regular file; nothing is carried from it", source.c_str());
        return CarryResult::NothingRead;
    }
    if (isTheSaveInUse(source)) {
        // A link set aside may lead back to the name of the save, which is now the new one.
        gx::engineLog("SaveCarry: %s leads to the new save itself; nothing is carried from it", source.c_str());
        return CarryResult::NothingRead;
    }
    PurchasesLeft purchases = PurchasesLeft::None;
    const std::vector<CarriedRows> carried = readKeptFile(source, tables, &purchases);
    if (carried.empty()) {
        return CarryResult::NothingRead;
    }
    if (CarryRecord::stateOf(keptAs) != CarryRecord::State::None) {
        // The run that carried it ended before the player was told: the player is told now, of what
        // the kept file still gives, and nothing is written over what the new save holds.
        gx::engineLog("SaveCarry: the new save holds the carry from %s already; it is not written again",
            keptAs.c_str());
    } else if (!writeCarry(carried, keptAs, source)) {
        if (outcome != nullptr) {
            // Nothing is carried, which the player hears as a whole, and the paid purchases with it.
            *outcome = CarryOutcome{};
            const bool paid = std::any_of(
                carried.begin(), carried.end(), [](const CarriedRows& rows) { return rows.paidRows > 0; });
            outcome->purchasesLeft = std::max(purchases, paid ? PurchasesLeft::NotCarried : PurchasesLeft::None);
        }
        return CarryResult::Refused;
    }
    // Committed: a failed flush loses nothing, the next one writes it out. The flush ends the carry,
    // and with it the copy the kept file's journal or WAL was played into.
    Common::getInstance()->database.reopen();
    if (outcome != nullptr) {
        *outcome = outcomeOf(carried, tables, purchases);
    }
    return CarryResult::Carried;
}
