// A save as the game writes it in play, the damage a disk does to one, and the next start of the
// program on it, for the tests of what start-up makes of a damaged or mangled save. The save is
// written with the game's own statements on the game's connection; the damage is a few bytes
// written over the root page of a table or an index, or over one entry of an index, found from
// sqlite_master and the page size; the next start is the database opened afresh as a new process
// opens it (and checks it), then start-up's preparation of the tables and the player's word about
// what it found.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/core/services/Common.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/services/gameStatements.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/GameSqlSupport.h"

namespace gx::test {

// Eight kinds, three foods, three gardens, two full-screen-ad placements, two gold packs, and texts
// of the test's own for what the player is told of the save and the parts of it they name.
constexpr const char* kSavedGameMasterData = R"({
  "config": {"SAVE_WHY_DAMAGED": "Damaged", "SAVE_WHY_OTHER_SHAPE": "Of another shape",
    "MESSAGE_SAVE_KEPT_CARRIED": "%s, kept as %s; the rest carried.", "MESSAGE_SAVE_KEPT_NEW_GAME": "%s, kept as %s; a new game.",
    "MESSAGE_SAVE_KEPT_CARRY_LATER": "%s, kept as %s; carried later.",
    "MESSAGE_SAVE_KEPT_NOT_CARRIED": "%s, kept as %s; not carried.", "MESSAGE_SAVE_LEFT_CARRY_LATER": "%s, left as it is; carried later.",
    "MESSAGE_SAVE_PART_LOST": "Missing, begun again: %s.", "SAVE_PART_CHILDREN": "children", "MESSAGE_SAVE_PURCHASE_LEFT": "Purchase left.",
    "MESSAGE_SAVE_PURCHASE_UNREAD": "Purchase unread.", "MESSAGE_SAVE_PURCHASE_NOT_CARRIED": "Purchase not carried.", "MESSAGE_SAVE_FAILED": "Disk full.", "MESSAGE_SAVE_UNREADABLE": "Not readable.",
    "MESSAGE_SAVE_IN_USE": "In use.", "MESSAGE_SAVE_IN_USE_DURING_PLAY": "In use for now.",
    "MESSAGE_SAVE_PART_NOT_CARRIED": "Begun again: %s.", "SAVE_PART_COMMON": "gold", "SAVE_PART_GOLD": "coins",
    "SAVE_PART_PARENTS": "parents", "SAVE_PART_SETTINGS": "settings", "SAVE_PART_POMVI": "book",
    "SAVE_PART_GOHAN": "foods", "SAVE_PART_GARDEN": "gardens", "SAVE_PART_SEPARATOR": " and ",
    "SAVE_PART_SOME": "some %s",
    "MESSAGE_SAVE_DAMAGED_IN_PLAY": "Damaged in play.", "MESSAGE_STORE_CREDIT_NEXT_START": "Comes at the next start.",
    "STORE_ALERT_ERROR_TITLE": "Oops", "STORE_ALERT_OK": "Fine", "MESSAGE_STORE_UNCONFIRMED": "Nobody confirmed it."},
  "pomvi": [{}, {}, {}, {}, {}, {}, {}, {}],
  "gohan": [{}, {}, {}],
  "garden": [{}, {}, {}],
  "fullad": [{"times": 1}, {"times": 3}],
  "gold": [{"itemid": "gold.pack1", "point": 300, "price": 120, "name": "300 Gold", "description": ""},
    {"itemid": "gold.pack2", "point": 1000, "price": 480, "name": "1000 Gold", "description": ""}]
})";

// What the played save holds besides its first-launch rows.
struct PlayedSave {
    static constexpr int kGold = 1234;
    static constexpr int kParents[2] = {5, 6};
    // Found beyond the four starting kinds.
    static constexpr int kFoundKinds[2] = {5, 6};
    // Foods held (key, servings) and a garden bought.
    static constexpr int kFoods[2][2] = {{1, 3}, {2, 1}};
    static constexpr int kBoughtGarden = 2;
    static constexpr int kChildren = 4;
    static constexpr int kFullAdTimes = 2;
};

inline bool runBound(const char* sql, std::initializer_list<int> values)
{
    SqlStatement statement(sql);
    for (const int value : values) {
        statement.bindInt(value);
    }
    return statement.execute();
}

// The save of a player who has played a while, written by the game's own statements and flushed.
inline void writePlayedSave(const picojson::value& config)
{
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(writeFirstLaunchRows(config));
    ASSERT_TRUE(runBound(sql::kUpdateGold, {PlayedSave::kGold}));
    ASSERT_TRUE(runBound(sql::kUpdateParents, {PlayedSave::kParents[0], PlayedSave::kParents[1]}));
    for (const int kind : PlayedSave::kFoundKinds) {
        ASSERT_TRUE(runBound(sql::kInsertDrawnKind, {kind}));
    }
    for (const auto& food : PlayedSave::kFoods) {
        ASSERT_TRUE(runBound(sql::kInsertGohan, {food[0], food[1]}));
    }
    ASSERT_TRUE(runBound(sql::kInsertGarden, {PlayedSave::kBoughtGarden, 1}));
    ASSERT_TRUE(runBound(sql::kUpdateFullAdCount, {PlayedSave::kFullAdTimes, 1}));
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    ASSERT_TRUE(now.has_value());
    for (int key = 0; key < PlayedSave::kChildren; ++key) {
        SqlStatement child(sql::kInsertWaitingChild);
        child.bindInt(key);
        child.bindInt(key);
        child.bindDouble(*now);
        child.bindInt(1);
        ASSERT_TRUE(child.execute());
    }
    ASSERT_TRUE(Common::getInstance()->database.reopen());
}

// A save in a directory of the case's own: while it lives the data directory is a fresh one, so the
// game's database is opened there at its next reopen and no case starts on another's file.
struct CaseSave {
    TemporaryDirectory directory;
    ScopedSetting data{GxFileUtilsIOS::kDataDirectorySetting, directory.path()};
    std::string path() const { return directory.path() + "sqlite.db"; }
};

// Runs every statement of the text on the game's connection, as the game never does: for the tests
// that change a save behind its back. False at the first that fails.
inline bool runScript(const std::string& sql)
{
    return sqlite3_exec(Common::getInstance()->database.connection(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row of a query on the file, through a read-only connection of its
// own: what the file holds, whatever the game's connection has pending. -1 when no row comes back.
inline int queryFileInt(const std::string& path, const std::string& sql)
{
    sqlite3* connection = nullptr;
    int value = -1;
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return value;
}

// True when SQLite's full check of the file finds nothing wrong.
inline bool passesIntegrityCheck(const std::string& path)
{
    return queryFileInt(path, "select integrity_check = 'ok' from pragma_integrity_check") == 1;
}

// Where the root page of the table or index lies in the file; a size of 0 when the file has no
// such table or index.
struct RootPage {
    std::streamoff offset = 0;
    int size = 0;
};

inline RootPage rootPageOf(const std::string& path, const std::string& name)
{
    const int pageSize = queryFileInt(path, "pragma page_size");
    const int rootPage = queryFileInt(path, "select rootpage from sqlite_master where name = '" + name + "'");
    if (pageSize <= 0 || rootPage <= 1) {
        return RootPage{};
    }
    return RootPage{static_cast<std::streamoff>(rootPage - 1) * pageSize, pageSize};
}

inline bool writeAt(const std::string& path, std::streamoff offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}

// Writes a few bytes over the header of the root page of the table or index, as a failing disk
// would; false when the file has no such table or index.
inline bool damageRootPage(const std::string& path, const std::string& name)
{
    const RootPage page = rootPageOf(path, name);
    return page.size > 0 && writeAt(path, page.offset, std::string(8, '\xff'));
}

// Changes the last row of the table, whose rows all lie in its root page (a small table's do), as
// a failing disk would: the size of its record's header grows past the record, so a read of the
// table gives the rows before it, then SQLite reports the damage. False when the root page holds no
// row of a table, or the row is not a small one (its size and key each one byte).
inline bool damageLastRow(const std::string& path, const std::string& name)
{
    const RootPage page = rootPageOf(path, name);
    if (page.size == 0) {
        return false;
    }
    const std::string bytes = readFile(path).substr(static_cast<size_t>(page.offset), static_cast<size_t>(page.size));
    // A leaf page of a table: a type byte, then the count of its cells at 3 and their offsets from 8.
    constexpr unsigned char kTableLeaf = 0x0d;
    constexpr size_t kCellCount = 3;
    constexpr size_t kCellOffsets = 8;
    const auto at = [&bytes](size_t offset) {
        return static_cast<size_t>(static_cast<unsigned char>(bytes[offset])) << 8 |
               static_cast<unsigned char>(bytes[offset + 1]);
    };
    if (bytes.size() != static_cast<size_t>(page.size) || static_cast<unsigned char>(bytes[0]) != kTableLeaf ||
        at(kCellCount) == 0) {
        return false;
    }
    // The cell: its payload's size and its key (one byte each when below 128), then the payload,
    // which begins with the size of the record's header.
    const size_t lastCell = at(kCellOffsets + 2 * (at(kCellCount) - 1));
    const size_t headerSize = lastCell + 2;
    constexpr unsigned char kOneByte = 0x80;
    if (headerSize >= bytes.size() || static_cast<unsigned char>(bytes[lastCell]) >= kOneByte ||
        static_cast<unsigned char>(bytes[lastCell + 1]) >= kOneByte) {
        return false;
    }
    return writeAt(path, page.offset + static_cast<std::streamoff>(headerSize), "\x7f");
}

// Writes `to` over the first `from` in the root page of the table or index, as a disk that changes
// a few bytes of one entry would (an index then no longer agrees with its table, which SQLite's
// quick check does not look at). False when the page does not hold the bytes.
inline bool changeInRootPage(const std::string& path, const std::string& name, const std::string& from,
    const std::string& to)
{
    const RootPage page = rootPageOf(path, name);
    const std::string bytes = readFile(path).substr(0, static_cast<size_t>(page.offset) + page.size);
    const size_t at = bytes.find(from, static_cast<size_t>(page.offset));
    return page.size > 0 && at != std::string::npos && from.size() == to.size()
        && writeAt(path, static_cast<std::streamoff>(at), to);
}

// The game's database as the next run of the program opens it: the connection closed and the
// file opened afresh, checked as at a start. The database knows a new run by a file of another
// path, so the connection passes through a scratch directory on the way.
inline void openAsNextRun()
{
    SqlDatabase& database = Common::getInstance()->database;
    // A new process has no one to tell until start-up says so.
    database.setProblemHandler(nullptr);
    TemporaryDirectory scratch;
    {
        ScopedSetting elsewhere(GxFileUtilsIOS::kDataDirectorySetting, scratch.path());
        database.reopen();
    }
    database.reopen();
}

// Start-up's part of a start on the database opened: the tables prepared, what it found told.
inline GameDatabaseCheck startUpOnSave()
{
    Common* common = Common::getInstance();
    const GameDatabaseCheck check = prepareGameDatabase(common->config);
    common->tellSaveProblems(check);
    return check;
}

// The messages of the plain alerts the game showed since the request log was last cleared.
inline std::vector<std::string> alertsShown()
{
    std::vector<std::string> alerts;
    for (const NativeRequest& request : NativeAccessObjC::getInstance()->requestLog().requests()) {
        if (request.service == "device" && request.operation == "showAlert") {
            alerts.push_back(request.argument);
        }
    }
    return alerts;
}

}  // namespace gx::test
