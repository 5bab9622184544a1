#include "game/core/services/TableShape.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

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
// What the file holds under a name (names are the same whatever their case), and the triggers and
// the indexes of its own on it (those its definition makes, for a primary key or a unique column,
// have no "sql").
constexpr const char* kObjectUnder =
    "select type, sql, (select count(*) from sqlite_master where type in ('trigger', 'index') and sql is not null "
    "and lower(tbl_name) = lower(?1)) from sqlite_master where type in ('table', 'view') and lower(name) = lower(?1);";
constexpr const char* kDefinition = "select sql from sqlite_master where type = 'table' and name = ?;";
constexpr const char* kObjectCount = "select count(*) from sqlite_master;";
constexpr const char* kMovedSuffix = "_old";
constexpr const char* kScratchDatabase = ":memory:";

struct MadeShape {
    TableColumns columns;
    // As the file keeps it (sqlite_master's "sql").
    std::string definition;
};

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

// The first free name to move the table to; empty when the file cannot answer.
std::string freeMovedName(const std::string& table)
{
    // One name more than the file has objects: one of them is free.
    SqlStatement objects(kObjectCount);
    if (!objects.step()) {
        return std::string();
    }
    const long long names = static_cast<long long>(objects.getIntAt(0)) + 1;
    for (long long number = 1; number <= names; ++number) {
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
    return static_cast<long long>(sequence.getInt64At(0));
}

// A definition as compared: the case and the spacing of its text do not change a table.
std::string comparable(const std::string& definition)
{
    std::string text;
    for (const char c : definition) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return text;
}

// The columns and the definition the statement makes the table with, made on a scratch database
// in memory; nullopt (logged) when the statement fails there.
std::optional<MadeShape> madeBy(const std::string& table, const char* create)
{
    sqlite3* scratch = nullptr;
    std::string error;
    std::optional<std::vector<SqlRow>> rows;
    std::optional<std::vector<SqlRow>> definition;
    if (sqlite3_open(kScratchDatabase, &scratch) == SQLITE_OK
        && sqlite3_exec(scratch, create, nullptr, nullptr, nullptr) == SQLITE_OK) {
        rows = readAllRows(scratch, kColumns, {table}, &error);
        definition = readAllRows(scratch, kDefinition, {table}, &error);
    } else {
        error = sqlite3_errmsg(scratch);
    }
    sqlite3_close(scratch);
    if (!rows || !definition || definition->empty()) {
        gx::engineLog("TableShape: the shape of %s cannot be made: %s", table.c_str(), error.c_str());
        return std::nullopt;
    }
    MadeShape made;
    for (const SqlRow& row : *rows) {
        const auto* name = std::get_if<std::string>(&row[0]);
        const auto* type = std::get_if<std::string>(&row[1]);
        const std::optional<double> key = numberIn(row[2]);
        made.columns.push_back({name != nullptr ? *name : "", type != nullptr ? *type : "", key ? static_cast<int>(*key) : 0});
    }
    const auto* text = std::get_if<std::string>(&definition->front().front());
    made.definition = text != nullptr ? *text : "";
    return made;
}

// Whether the file holds, under the name, a table of the definition with no trigger or index of its
// own on it; nullopt when it cannot answer.
std::optional<bool> holdsPlainTable(const std::string& table, const std::string& definition, bool* isView)
{
    SqlStatement object(kObjectUnder);
    if (!object.bindText(table) || !object.step()) {
        return std::nullopt;
    }
    *isView = object.getTextAt(0) == "view";
    return !*isView && object.getIntAt(2) == 0 && comparable(object.getTextAt(1)) == comparable(definition);
}

}  // namespace

bool ColumnShape::operator==(const ColumnShape& other) const
{
    return sqlite3_stricmp(name.c_str(), other.name.c_str()) == 0 && type == other.type
           && primaryKey == other.primaryKey;
}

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

TableShape::Examined TableShape::examine(const std::string& table, const char* create)
{
    Examined examined;
    const std::optional<MadeShape> made = madeBy(table, create);
    std::optional<TableColumns> found = columnsOf(table);
    if (!made || !found) {
        return examined;
    }
    examined.columns = std::move(*found);
    if (examined.columns.empty()) {
        examined.match = Match::Missing;
        return examined;
    }
    if (examined.columns != made->columns) {
        examined.match = Match::Different;
        // Only a table and a view have columns.
        bool isView = false;
        holdsPlainTable(table, made->definition, &isView);
        examined.isView = isView;
        return examined;
    }
    const std::optional<bool> plain = holdsPlainTable(table, made->definition, &examined.isView);
    if (!plain) {
        gx::engineLog("TableShape: what %s is cannot be read", table.c_str());
        return examined;
    }
    examined.match = *plain ? Match::Same : Match::Different;
    return examined;
}

std::optional<TableColumns> TableShape::columnsMadeBy(const std::string& table, const char* create)
{
    std::optional<MadeShape> made = madeBy(table, create);
    if (!made) {
        return std::nullopt;
    }
    return std::move(made->columns);
}

TableShape::Match TableShape::compare(const std::string& table, const char* create)
{
    return examine(table, create).match;
}

bool TableShape::hasColumn(const TableColumns& columns, const char* name)
{
    return std::any_of(columns.begin(), columns.end(),
        [name](const ColumnShape& column) { return sqlite3_stricmp(column.name.c_str(), name) == 0; });
}

bool TableShape::mend(const std::string& table, const char* create, const CopyRows& copy)
{
    const Examined examined = examine(table, create);
    switch (examined.match) {
    case Match::Same:
        return true;
    case Match::Missing:
        return run(create);
    case Match::Unknown:
        return false;
    case Match::Different:
        break;
    }
    if (examined.isView) {
        return replaceView(table, create, examined.columns, copy);
    }
    const std::string movedTo = freeMovedName(table);
    if (movedTo.empty()) {
        gx::engineLog("TableShape: %s is of another shape and there is no free name to move it to", table.c_str());
        return false;
    }
    // Renamed, the table takes its triggers along: the table made again has none.
    if (!run("alter table " + quoted(table) + " rename to " + quoted(movedTo) + ";") || !run(create)
        || !copy(movedTo, examined.columns)) {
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

bool TableShape::replaceView(const std::string& table, const char* create, const TableColumns& columns,
    const CopyRows& copy)
{
    // What the view shows is held for the copy in the connection's own temporary schema, which
    // the copy's unqualified name finds first; a view that cannot be read shows nothing to keep.
    const std::string shown = table + "_view_rows";
    const bool readable = run("create temp table " + quoted(shown) + " as select * from " + quoted(table) + ";");
    if (!run("drop view " + quoted(table) + ";") || !run(create) || (readable && !copy(shown, columns))) {
        gx::engineLog("TableShape: %s is a view and could not be made a table", table.c_str());
        run("drop table if exists temp." + quoted(shown) + ";");
        return false;
    }
    run("drop table temp." + quoted(shown) + ";");
    gx::engineLog("TableShape: %s was a view; the table is made in its place with the rows the view showed",
        table.c_str());
    return true;
}

bool TableShape::keepSequenceAtLeast(const std::string& table, long long value)
{
    // Ids are 64-bit: a counter held in an int would fall below ids already given.
    const int64_t seq = std::max<long long>(value, 0);
    SqlStatement raise(kRaiseSequence);
    raise.bindInt64(seq);
    raise.bindText(table);
    raise.bindInt64(seq);
    SqlStatement add(kAddSequence);
    add.bindText(table);
    add.bindInt64(seq);
    add.bindText(table);
    return raise.execute() && add.execute();
}
