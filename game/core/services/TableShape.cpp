#include "game/core/services/TableShape.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

#include "engine/core/base/GxLog.h"
#include "game/core/services/SqlRows.h"
#include "game/core/services/SqlStatement.h"

namespace {

constexpr const char* kColumns = "select name, upper(type), pk from pragma_table_info(?) order by cid;";
constexpr const char* kNameTaken = "select count(*) from sqlite_master where name = ?;";
constexpr const char* kHasSequences = "select count(*) from sqlite_master where type = 'table' and name = 'sqlite_sequence';";
constexpr const char* kSequence = "select seq from sqlite_sequence where name = ?;";
constexpr const char* kRaiseSequence = "update sqlite_sequence set seq = ? where name = ? and seq < ?;";
constexpr const char* kAddSequence =
    "insert into sqlite_sequence(name, seq) select ?, ? where not exists (select 1 from sqlite_sequence where name = ?);";
constexpr const char* kMovedSuffix = "_old";
// More moved tables than this of one name is not worth another name.
constexpr int kMaxMovedNames = 99;
constexpr const char* kScratchDatabase = ":memory:";

bool run(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.execute();
}

// An identifier of the game's own, or a free name made here, as a statement's text holds it.
std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

bool nameTaken(const std::string& name)
{
    SqlStatement taken(kNameTaken);
    return !taken.bindText(name) || !taken.step() || taken.getIntAt(0) != 0;
}

// The first free name to move the table to; empty when none is.
std::string freeMovedName(const std::string& table)
{
    for (int number = 1; number <= kMaxMovedNames; ++number) {
        std::string name = table + kMovedSuffix;
        if (number > 1) {
            name += "_" + std::to_string(number);
        }
        if (!nameTaken(name)) {
            return name;
        }
    }
    return std::string();
}

// The AUTOINCREMENT counter of the table; nullopt when it has none.
std::optional<long long> sequenceOf(const std::string& table)
{
    {
        SqlStatement any(kHasSequences);
        if (!any.step() || any.getIntAt(0) == 0) {
            return std::nullopt;
        }
    }
    SqlStatement sequence(kSequence);
    if (!sequence.bindText(table) || !sequence.step()) {
        return std::nullopt;
    }
    return static_cast<long long>(sequence.getIntAt(0));
}

}  // namespace

std::optional<TableColumns> TableShape::columnsOf(const std::string& table)
{
    SqlStatement info(kColumns);
    info.bindText(table);
    TableColumns columns;
    while (info.step()) {
        columns.push_back({info.getTextAt(0), info.getTextAt(1), info.getIntAt(2)});
    }
    if (info.hasFailed()) {
        gx::engineLog("TableShape: the columns of %s cannot be read", table.c_str());
        return std::nullopt;
    }
    return columns;
}

std::optional<TableColumns> TableShape::columnsMadeBy(const std::string& table, const char* create)
{
    sqlite3* scratch = nullptr;
    std::string error;
    std::optional<std::vector<SqlRow>> rows;
    if (sqlite3_open(kScratchDatabase, &scratch) == SQLITE_OK
        && sqlite3_exec(scratch, create, nullptr, nullptr, nullptr) == SQLITE_OK) {
        rows = readAllRows(scratch, kColumns, {table}, &error);
    } else {
        error = sqlite3_errmsg(scratch);
    }
    sqlite3_close(scratch);
    if (!rows) {
        gx::engineLog("TableShape: the shape of %s cannot be made: %s", table.c_str(), error.c_str());
        return std::nullopt;
    }
    TableColumns columns;
    for (const SqlRow& row : *rows) {
        const auto* name = std::get_if<std::string>(&row[0]);
        const auto* type = std::get_if<std::string>(&row[1]);
        const std::optional<double> key = numberIn(row[2]);
        columns.push_back({name != nullptr ? *name : "", type != nullptr ? *type : "", key ? static_cast<int>(*key) : 0});
    }
    return columns;
}

TableShape::Match TableShape::compare(const std::string& table, const char* create)
{
    const std::optional<TableColumns> made = columnsMadeBy(table, create);
    const std::optional<TableColumns> found = columnsOf(table);
    if (!made || !found) {
        return Match::Unknown;
    }
    if (found->empty()) {
        return Match::Missing;
    }
    return *found == *made ? Match::Same : Match::Different;
}

bool TableShape::hasColumn(const TableColumns& columns, const char* name)
{
    return std::any_of(columns.begin(), columns.end(), [name](const ColumnShape& column) { return column.name == name; });
}

bool TableShape::mend(const std::string& table, const char* create, const CopyRows& copy)
{
    const std::optional<TableColumns> made = columnsMadeBy(table, create);
    const std::optional<TableColumns> found = columnsOf(table);
    if (!made || !found) {
        return false;
    }
    if (*found == *made) {
        return true;
    }
    if (found->empty()) {
        return run(create);
    }
    const std::string movedTo = freeMovedName(table);
    if (movedTo.empty()) {
        gx::engineLog("TableShape: %s is of another shape and there is no free name to move it to", table.c_str());
        return false;
    }
    if (!run("alter table " + quoted(table) + " rename to " + quoted(movedTo) + ";") || !run(create)
        || !copy(movedTo, *found)) {
        gx::engineLog("TableShape: %s is of another shape and could not be made again", table.c_str());
        return false;
    }
    if (const std::optional<long long> given = sequenceOf(movedTo); given && !keepSequenceAtLeast(table, *given)) {
        return false;
    }
    gx::engineLog("TableShape: %s was of another shape; kept as %s and made again with the rows that could be read",
        table.c_str(), movedTo.c_str());
    return true;
}

bool TableShape::keepSequenceAtLeast(const std::string& table, long long value)
{
    const int seq = static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
    SqlStatement raise(kRaiseSequence);
    raise.bindInt(seq);
    raise.bindText(table);
    raise.bindInt(seq);
    SqlStatement add(kAddSequence);
    add.bindText(table);
    add.bindInt(seq);
    add.bindText(table);
    return raise.execute() && add.execute();
}
