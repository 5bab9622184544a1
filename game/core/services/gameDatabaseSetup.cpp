#include "game/core/services/gameDatabaseSetup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/services/SaveCarry.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/TableShape.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"

namespace {

constexpr const char* kFullAdTable = "fullad";
// The kinds the player owns from the start.
constexpr int kStartingKinds[] = {0, 1, 2, 3};

struct GameTable {
    const char* name;
    const char* create;
    // The key of the text that names what it holds to the player when that begins again (the table
    // missing, or lost to a damaged save's carry); none for the full-screen-ad counters, which are
    // not theirs. The children are never carried from a damaged save (the message of the carry says
    // so), so their text only names a missing table.
    const char* partText;
};

// In the order they are created.
constexpr GameTable kGameTables[] = {{"common", sql::kCreateCommon, "SAVE_PART_COMMON"},
    {"children", sql::kCreateChildren, "SAVE_PART_CHILDREN"}, {"gohan", sql::kCreateGohan, "SAVE_PART_GOHAN"},
    {"garden", sql::kCreateGarden, "SAVE_PART_GARDEN"}, {"pomvi", sql::kCreatePomvi, "SAVE_PART_POMVI"},
    {kFullAdTable, sql::kCreateFullad, nullptr}};

// What the player knows as parts of their own within a table, by its columns, for a carry that took
// over only some of the table's columns: the parts whose columns were lost are named, not the
// whole table (a lost setting is not told as lost gold). A null column stands for the table's
// other columns; a table with no entry is one part, named by its own text.
struct ColumnPart {
    const char* table;
    const char* column;
    const char* partText;
};
constexpr ColumnPart kColumnParts[] = {{"common", "gold", "SAVE_PART_GOLD"},
    {"common", "pomvi1", "SAVE_PART_PARENTS"}, {"common", "pomvi2", "SAVE_PART_PARENTS"},
    {"common", nullptr, "SAVE_PART_SETTINGS"}};
// The column that keys the rows of the tables that hold several.
constexpr const char* kKeyColumn = "key";

// The tables that have first-launch rows, in the order a first launch writes them.
constexpr const char* kFirstRowTables[] = {"common", "garden", "pomvi", kFullAdTable};

using TableNames = std::vector<std::string>;

bool contains(const TableNames& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string joined(const TableNames& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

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

// The first-launch rows of one table; false (logged for the two the log names) when one fails.
bool insertFirstRowsOf(const std::string& table, const picojson::value& config)
{
    if (table == "common" && !run(sql::kInsertFirstCommon)) {
        gx::engineLog("common初期レコード作成に失敗");
        return false;
    }
    if (table == "garden" && !run(sql::kInsertFirstGarden)) {
        gx::engineLog("garden初期レコード作成に失敗");
        return false;
    }
    if (table == "pomvi") {
        for (const int kind : kStartingKinds) {
            if (!runWithKey(sql::kInsertStartingPomvi, kind)) {
                return false;
            }
        }
    }
    if (table == kFullAdTable) {
        const size_t placements = masterCount(masterMember(config, kFullAdTable));
        for (size_t placement = 0; placement < placements; ++placement) {
            if (!runWithKey(sql::kInsertFullAdCount, static_cast<int>(placement))) {
                return false;
            }
        }
    }
    return true;
}

// The tables named, made where they are missing, with their first-launch rows, in one
// transaction: all of it or none, so that a start ending midway never leaves a table made without
// the rows it was made for.
bool writeFirstRows(const TableNames& tables, const picojson::value& config)
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return false;
    }
    for (const GameTable& table : kGameTables) {
        if (contains(tables, table.name) && !run(table.create)) {
            return false;
        }
    }
    for (const char* table : kFirstRowTables) {
        if (contains(tables, table) && !insertFirstRowsOf(table, config)) {
            return false;
        }
    }
    return transaction.commit();
}

// The game's tables as the save holds them.
struct TableSurvey {
    TableNames missing;
    TableNames different;
};

TableSurvey surveyTables()
{
    TableSurvey survey;
    for (const GameTable& table : kGameTables) {
        switch (TableShape::compare(table.name, table.create)) {
        case TableShape::Match::Missing:
            survey.missing.push_back(table.name);
            break;
        case TableShape::Match::Different:
            survey.different.push_back(table.name);
            break;
        default:
            // The same, or a database that cannot answer: left as it is (its statements say why).
            break;
        }
    }
    return survey;
}

// The texts naming the player's own tables among those named.
std::vector<const char*> partTextsOf(const TableNames& tables)
{
    std::vector<const char*> texts;
    for (const GameTable& table : kGameTables) {
        if (table.partText != nullptr && contains(tables, table.name)) {
            texts.push_back(table.partText);
        }
    }
    return texts;
}

// The key of the text naming the part of the table the column belongs to; null for none.
const char* partTextOfColumn(const GameTable& table, const std::string& column)
{
    const char* text = table.partText;
    for (const ColumnPart& part : kColumnParts) {
        if (table.name != std::string(part.table)) {
            continue;
        }
        if (part.column != nullptr && column == part.column) {
            return part.partText;
        }
        if (part.column == nullptr) {
            text = part.partText;
        }
    }
    return text;
}

// The parts of the player's own of which a table carried without all it held lost all (`lost`: every
// column of the part) or only some (`some`: some of its columns, or some of the table's rows), in
// the order the game's columns first name them.
void addPartsOf(const PartlyCarried& carried, std::vector<const char*>* lost, std::vector<const char*>* some)
{
    const GameTable* table = std::find_if(std::begin(kGameTables), std::end(kGameTables),
        [&carried](const GameTable& game) { return carried.table == game.name; });
    if (table == std::end(kGameTables)) {
        return;
    }
    const std::optional<TableColumns> columns = TableShape::columnsMadeBy(table->name, table->create);
    if (!columns) {
        return;
    }
    struct Tally {
        const char* text;
        int columns;
        int lacked;
    };
    const auto wasLacked = [&carried](const std::string& column) {
        return std::find(carried.lacked.begin(), carried.lacked.end(), column) != carried.lacked.end();
    };
    // A row's key holds nothing the player had by itself, and no row is carried without it.
    const bool keyLacked = wasLacked(kKeyColumn);
    std::vector<Tally> tallies;
    for (const ColumnShape& column : *columns) {
        const char* text = partTextOfColumn(*table, column.name);
        if (text == nullptr || column.name == kKeyColumn) {
            continue;
        }
        auto tally = std::find_if(tallies.begin(), tallies.end(), [text](const Tally& t) { return t.text == text; });
        if (tally == tallies.end()) {
            tally = tallies.insert(tallies.end(), Tally{text, 0, 0});
        }
        ++tally->columns;
        tally->lacked += keyLacked || wasLacked(column.name) ? 1 : 0;
    }
    for (const Tally& tally : tallies) {
        if (tally.lacked == tally.columns) {
            lost->push_back(tally.text);
        } else if (tally.lacked > 0 || carried.rowsLeftBehind) {
            some->push_back(tally.text);
        }
    }
}

// True when the table answers that it holds no row.
bool hasNoRows(const std::string& table)
{
    SqlStatement any(("select exists(select 1 from \"" + table + "\");").c_str());
    return any.step() && any.getIntAt(0) == 0;
}

// The tables the game never empties once they have their first rows: found without a row, they
// lost what they held. Without its row every write of `common` (the gold, the tutorial, the food)
// changes nothing, and the save would never keep them again; the starting kinds and garden 0 are
// the player's from the first start on.
constexpr const char* kNeverEmptyTables[] = {"common", "garden", "pomvi"};

// What the values carried from a damaged save must be.
enum class Rule {
    Kind,
    Food,
    FoodOrNone,
    Garden,
    Placement,
    FoodState,
    Time,
    Gold,
    Count,
    Volume,
    ReviewCounter,
    Flag,
};

constexpr double kNoLimit = 1.0e300;
// The common row's served food: none, chosen, being eaten.
constexpr double kLastFoodState = 2.0;
constexpr double kFullVolume = 100.0;
// The review counter's "never ask again".
constexpr double kNeverAsk = -1.0;
constexpr double kNoFood = -1.0;

// True when the value is a whole number in [min, max]; it is then stored as one, clamped to what
// the game's integers hold.
bool putWhole(SqlValue& value, double min, double max)
{
    const std::optional<double> number = numberIn(value);
    if (!number || std::floor(*number) != *number || *number < min || *number > max) {
        return false;
    }
    value = static_cast<long long>(std::min(*number, static_cast<double>(INT_MAX)));
    return true;
}

// The last index of the master table; -1 when it has no entries.
double lastIndexOf(const char* table)
{
    return static_cast<double>(masterCount(masterMember(Common::getInstance()->config, table))) - 1.0;
}

// True when the value keeps to the rule, after putting it right where the rule allows.
bool putRight(SqlValue& value, Rule rule)
{
    switch (rule) {
    case Rule::Kind:
        return putWhole(value, 0.0, lastIndexOf("pomvi"));
    case Rule::Food:
        return putWhole(value, 0.0, lastIndexOf("gohan"));
    case Rule::FoodOrNone:
        return putWhole(value, kNoFood, lastIndexOf("gohan"));
    case Rule::Garden:
        return putWhole(value, 0.0, lastIndexOf("garden"));
    case Rule::Placement:
        return putWhole(value, 0.0, lastIndexOf(kFullAdTable));
    case Rule::FoodState:
        return putWhole(value, 0.0, kLastFoodState);
    case Rule::Time:
        return numberIn(value).has_value();
    case Rule::Gold:
        if (const std::optional<double> gold = numberIn(value)) {
            value = static_cast<long long>(std::clamp(*gold, 0.0, static_cast<double>(Gold::kMax)));
            return true;
        }
        return false;
    case Rule::Count:
        return putWhole(value, 0.0, kNoLimit);
    case Rule::Volume:
        return putWhole(value, 0.0, kFullVolume);
    case Rule::ReviewCounter:
        return putWhole(value, kNeverAsk, kNoLimit);
    case Rule::Flag:
        return putWhole(value, 0.0, 1.0);
    }
    return false;
}

template <size_t N>
bool keepsRules(SqlRow& row, const Rule (&rules)[N])
{
    if (row.size() != N) {
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if (!putRight(row[i], rules[i])) {
            return false;
        }
    }
    return true;
}

// The game reads the first row; applied last, it is the one the new save keeps.
// Each value is named by its column, which names the part it belongs to when it is not carried.
constexpr const char* kReadCommon =
    "select pomvi1, pomvi2, garden, gohan, gohan_state, julianday(gohan_begin_time) as gohan_begin_time, "
    "julianday(gohan_end_time) as gohan_end_time, gold, volume, julianday(install_time) as install_time, boot, "
    "tutorial from common not indexed order by rowid desc;";
// A NULL keeps the new save's own value of the column.
constexpr const char* kWriteCommon =
    "update common set pomvi1 = coalesce(?, pomvi1), pomvi2 = coalesce(?, pomvi2), garden = coalesce(?, garden), "
    "gohan = coalesce(?, gohan), gohan_state = coalesce(?, gohan_state), gohan_begin_time = coalesce(datetime(?), "
    "gohan_begin_time), gohan_end_time = coalesce(datetime(?), gohan_end_time), gold = coalesce(?, gold), volume = "
    "coalesce(?, volume), install_time = coalesce(datetime(?), install_time), boot = coalesce(?, boot), tutorial = "
    "coalesce(?, tutorial);";
constexpr Rule kCommonRules[] = {Rule::Kind, Rule::Kind, Rule::Garden, Rule::FoodOrNone, Rule::FoodState, Rule::Time,
    Rule::Time, Rule::Gold, Rule::Volume, Rule::Time, Rule::ReviewCounter, Rule::Flag};
constexpr Rule kPomviRules[] = {Rule::Kind, Rule::Count, Rule::Flag};
constexpr Rule kGohanRules[] = {Rule::Food, Rule::Count};
constexpr Rule kGardenRules[] = {Rule::Garden, Rule::Count};
constexpr Rule kFullAdRules[] = {Rule::Placement, Rule::Count};

// A value of the common row the game does not know is left to the new save's own.
bool acceptCommon(SqlRow& row)
{
    if (row.size() != std::size(kCommonRules)) {
        return false;
    }
    for (size_t i = 0; i < row.size(); ++i) {
        if (!putRight(row[i], kCommonRules[i])) {
            row[i] = std::monostate();
        }
    }
    return true;
}

// What a damaged save's new save takes over: the game's tables but the children, the record of
// credited store transactions, and what the platform services registered.
std::vector<CarriedTable> carriedTables()
{
    std::vector<CarriedTable> tables = {
        {"common", sql::kCreateCommon, kReadCommon, kWriteCommon, acceptCommon},
        // A kind found is kept even when its counts cannot be: none shipped, not flagged new.
        {"pomvi", sql::kCreatePomvi, "select key, coalesce(qty, 0), coalesce(new, 0) from pomvi not indexed;",
            "insert or replace into pomvi(key, qty, new) values(?, ?, ?);", [](SqlRow& row) { return keepsRules(row, kPomviRules); }},
        {"gohan", sql::kCreateGohan, "select key, qty from gohan not indexed;",
            "insert or replace into gohan(key, qty) values(?, ?);", [](SqlRow& row) { return keepsRules(row, kGohanRules); }},
        {"garden", sql::kCreateGarden, "select key, qty from garden not indexed;",
            "insert or replace into garden(key, qty) values(?, ?);", [](SqlRow& row) { return keepsRules(row, kGardenRules); }},
        {kFullAdTable, sql::kCreateFullad, "select key, times from fullad not indexed;",
            "insert or replace into fullad(key, times) values(?, ?);", [](SqlRow& row) { return keepsRules(row, kFullAdRules); }},
        GoldCredits::carriedTable(),
    };
    const std::vector<CarriedTable>& registered = SaveCarry::registeredTables();
    tables.insert(tables.end(), registered.begin(), registered.end());
    return tables;
}

// The tables of the bookkeeping carried with the save (the record of credited transactions, the
// store's journal) that hold rows but lack a column those need. Mended in place they would keep
// nothing of them: which purchases were credited, or which wait, could no longer be told, and a
// purchase could be credited twice or never.
TableNames bookkeepingLackingItsColumns()
{
    TableNames found;
    for (const CarriedTable& table : carriedTables()) {
        if (table.needs.empty()) {
            continue;
        }
        const std::optional<TableColumns> columns = TableShape::columnsOf(table.name);
        if (!columns || columns->empty()) {
            continue;
        }
        const bool lacksOne = std::any_of(table.needs.begin(), table.needs.end(),
            [&columns](const std::string& need) { return !TableShape::hasColumn(*columns, need.c_str()); });
        if (lacksOne && !hasNoRows(table.name)) {
            found.push_back(table.name);
        }
    }
    return found;
}

// Why the save must be set aside whole; empty when it need not.
std::string reasonToSetAside(const TableSurvey& survey, const TableNames& bookkeeping)
{
    std::string reason;
    if (!survey.different.empty()) {
        reason = "the table " + joined(survey.different) + " is of another shape";
    }
    if (!bookkeeping.empty()) {
        reason += (reason.empty() ? "" : "; ") + std::string("the table ") + joined(bookkeeping) +
                  " lacks a column its rows need";
    }
    return reason;
}

// The tables missing from the save and those the game never empties found without a row: what
// start-up gives its first rows again.
TableNames tablesToRefill(const TableNames& missing)
{
    TableNames refilled = missing;
    for (const char* table : kNeverEmptyTables) {
        if (!contains(refilled, table) && hasNoRows(table)) {
            refilled.push_back(table);
        }
    }
    return refilled;
}

// What start-up could not write for a problem that passes (a full disk, another program's lock) is
// written once the save answers, before the first action that asks whether it can save: the tables
// still missing then, and those the game never empties still without a row, get their first rows.
// Played on without them, the save would keep nothing of what the player does (every write of the
// gold or the tutorial needs the common row). What a lasting problem refused waits for the next
// start.
void writeOnceSaving(const picojson::value& config)
{
    SqlDatabase& database = Common::getInstance()->database;
    if (database.canSave() || !SqlDatabase::passes(database.whyCannotSave())) {
        return;
    }
    database.writeWhenSaving([config] {
        const TableNames refilled = tablesToRefill(surveyTables().missing);
        if (refilled.empty()) {
            return true;
        }
        if (!writeFirstRows(refilled, config)) {
            return false;
        }
        gx::engineLog("gameDatabase: the tables start-up could not write are written now: %s", joined(refilled).c_str());
        return true;
    });
}

}  // namespace

bool createGameTables()
{
    bool created = true;
    for (const GameTable& table : kGameTables) {
        created = run(table.create) && created;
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
    if (!writeFirstRows(TableNames(std::begin(kFirstRowTables), std::end(kFirstRowTables)), config)) {
        gx::engineLog("gameDatabase: first-launch rows not written");
        return false;
    }
    return true;
}

GameDatabaseCheck prepareGameDatabase(const picojson::value& config)
{
    GameDatabaseCheck check;
    SqlDatabase& database = Common::getInstance()->database;
    if (!database.openDefault()) {
        // No save to check: the log has said why, and the player hears of it.
        return check;
    }
    TableSurvey survey = surveyTables();
    const std::string reason = reasonToSetAside(survey, bookkeepingLackingItsColumns());
    if (!reason.empty()) {
        // The game would read and write such a table as its own: the whole save is kept as it is.
        if (!database.setAsideAndStartAgain(reason)) {
            return check;
        }
        survey = surveyTables();
    }
    const std::string keptAs = database.damagedFileKeptAs();
    const bool fresh = std::all_of(std::begin(kGameTables), std::end(kGameTables),
        [&survey](const GameTable& table) { return contains(survey.missing, table.name) || hasNoRows(table.name); });
    if (fresh) {
        // A new save, or one whose first start ended before its first rows.
        const bool created = createGameTables();
        if (!writeFirstLaunchRows(config) || !created) {
            writeOnceSaving(config);
        }
    } else {
        // The missing tables, and those found without the rows the game never takes away, get
        // their first rows on their own, so that they never meet the rows the other tables hold.
        const TableNames refilled = tablesToRefill(survey.missing);
        if (!refilled.empty()) {
            const bool written = writeFirstRows(refilled, config);
            gx::engineLog(written ? "gameDatabase: tables missing or without their rows given their first rows again: %s"
                                  : "gameDatabase: the first rows of the tables %s were not written",
                joined(refilled).c_str());
            if (!written) {
                writeOnceSaving(config);
            }
            // A save begun by this start or by one whose carry waited holds nothing of the player's
            // yet: what it lacks is the carry's to fill, and what the carry cannot fill is told
            // from its outcome.
            if (keptAs.empty()) {
                check.partsBegunAgain = partTextsOf(refilled);
            }
        }
    }
    if (!keptAs.empty()) {
        const std::string source = database.carrySource();
        CarryOutcome outcome;
        CarryResult carry = SaveCarry::carryFrom(source, keptAs, carriedTables(), &outcome);
        // What a journal or WAL of another database made of the save may read as nothing at all;
        // the file as it lay may still be read.
        if (carry == CarryResult::NothingRead && source != keptAs) {
            carry = SaveCarry::carryFrom(keptAs, keptAs, carriedTables(), &outcome);
        }
        check.carried = carry == CarryResult::Carried;
        check.partsNotCarried = partTextsOf(outcome.notCarried);
        for (const PartlyCarried& table : outcome.partlyCarried) {
            addPartsOf(table, &check.partsNotCarried, &check.partsPartlyCarried);
        }
        // A carry the new save could not take for want of storage (a full disk) is left to the
        // next start; one refused otherwise would be refused again at every start, and ends here
        // like one done, once the player has been told of it.
        check.carryOver = check.carried || database.canSave();
        check.carryRefused = carry == CarryResult::Refused && check.carryOver;
        if (!check.carryOver) {
            database.waitForCarry();
        }
        // While the carry waits, nothing stays behind in the kept file yet.
        check.purchasesLeft = check.carryOver ? outcome.purchasesLeft : PurchasesLeft::None;
    }
    return check;
}
