// Every statement the game runs on its state database, by table, each kept under one name so a
// screen and its tests run the same text. Values always go in through the "?" parameters (bound
// in the order of their "?"); times are written as Julian days through datetime(?) (a bound -1
// stores NULL) and read back with julianday, wrapped in coalesce(..., -1) where a missing time
// must read as -1.
#pragma once

namespace sql {

// Schema, created at every start, in this order.
constexpr const char* kCreateCommon =
    "CREATE TABLE IF NOT EXISTS common(pomvi1 INTEGER, pomvi2 INTEGER, garden INTEGER,gohan INTEGER, gohan_state "
    "INTEGER, gohan_begin_time TEXT, gohan_end_time TEXT, gold INTEGER, volume INTEGER, install_time TEXT,boot "
    "INTEGER, tutorial INTEGER);";
// IF NOT EXISTS leaves a table of this name alone whatever its columns, so a column added here
// does not reach a save that already has children.
constexpr const char* kCreateChildren =
    "CREATE TABLE IF NOT EXISTS children(key INTEGER PRIMARY KEY, pomvi INTEGER, x INTEGER, y INTEGER, born_time "
    "TEXT, tired_time TEXT, unko_time TEXT, born_state INTEGER);";
// The primary key allows one row per key: a second insert for the same key fails, and its amount
// has to be changed by an update.
constexpr const char* kCreateGohan = "CREATE TABLE IF NOT EXISTS gohan(key INTEGER PRIMARY KEY, qty INTEGER);";
constexpr const char* kCreateGarden = "CREATE TABLE IF NOT EXISTS garden(key INTEGER PRIMARY KEY, qty INTEGER);";
constexpr const char* kCreatePomvi =
    "CREATE TABLE IF NOT EXISTS pomvi(key INTEGER PRIMARY KEY, qty INTEGER, new INTEGER);";
constexpr const char* kCreateFullad = "CREATE TABLE IF NOT EXISTS fullad(key INTEGER PRIMARY KEY, times INTEGER);";

// First launch.
constexpr const char* kCountCommonRows = "select count(*) from common;";
// The table has no key and the updates of common name no particular row, so a second row would be
// changed along with the first.
constexpr const char* kInsertFirstCommon =
    "INSERT INTO common(pomvi1,pomvi2,garden,gohan,gohan_state, gohan_begin_time, gohan_end_time, gold, volume, "
    "install_time,boot,tutorial) values(0,3,0,0,0,'','',0, 100,datetime('now'),0,0)";
constexpr const char* kInsertFirstGarden = "INSERT INTO garden(key,qty) values(0,1)";
// With new at 0 kCountNewKinds leaves these kinds out, and with qty at 0 they add nothing to
// kSumShipped.
constexpr const char* kInsertStartingPomvi = "insert into pomvi(key,qty,new) values(?,0,0)";

// Table common.
constexpr const char* kSelectGardenState =
    "select pomvi1, pomvi2, garden, gohan, gohan_state, gold,COALESCE(JULIANDAY(gohan_end_time),-1) "
    "gohan_end_time,tutorial from common";
// A difference in days times 8640000 (86400 seconds by 100) is in hundredths of a second: a
// half-hour serving has a total of 180000, and ten minutes before its end active is 60000. Active
// falls below zero after the end, and a NULL time makes the result NULL.
constexpr const char* kSelectGohanProgress =
    "select ROUND(( JULIANDAY(gohan_end_time) - JULIANDAY(gohan_begin_time)) * 8640000) total, ROUND(( "
    "JULIANDAY(gohan_end_time) - JULIANDAY('now')) * 8640000) active from common;";
// Only the state is bound. The NULL end time makes kSelectGohanEndTime read -1 until
// kUpdateGohanServing sets a new one.
constexpr const char* kClearGohan =
    "update common set gohan_begin_time = null, gohan_end_time = null, gohan = -1, gohan_state = ?";
constexpr const char* kSelectGohanEndTime = "select coalesce(julianday(gohan_end_time),-1) from common";
// datetime keeps whole seconds, so a time read back can differ from the bound one by a fraction of
// a second.
constexpr const char* kUpdateGohanServing =
    "update common set gohan_state = ?, gohan_begin_time = datetime(?), gohan_end_time = datetime(?);";
constexpr const char* kUpdateTutorialShown = "update common set tutorial = 1;";
constexpr const char* kUpdateGold = "update common set gold = ?";
constexpr const char* kSelectGold = "select gold from common";
constexpr const char* kSelectGoldForGacha = "select gold from common;";
constexpr const char* kUpdateGarden = "update common set garden = ?";
constexpr const char* kSelectGarden = "select garden from common";
// In days, unlike kSelectGohanProgress: six hours left read as 0.25, a past end as a negative
// number, and a NULL end stays NULL, since nothing here turns it into -1.
constexpr const char* kSelectGohanTimeLeft =
    "select gohan_state, julianday(gohan_end_time) - julianday('now') gohan_time from common";
constexpr const char* kChooseGohan =
    "update common set gohan = ?, gohan_state = ?, gohan_begin_time = '', gohan_end_time = '';";
constexpr const char* kSelectParents = "select pomvi1,pomvi2 from common";
constexpr const char* kUpdateParents = "update common set pomvi1= ?,pomvi2 = ?";
constexpr const char* kSelectVolume = "select volume from common";
constexpr const char* kUpdateVolumeFull = "update common set volume = 100";
constexpr const char* kUpdateVolume = "update common set volume = ?";
constexpr const char* kSelectReviewState =
    "select julianday('now') - julianday(install_time) past_day,install_time, boot from common";
// With 5 bound, boot runs 0, 1, 2, 3, 4 and back to 0. The -1 of kNeverAskReview fails the where
// and so stays. The divisor must be above 0: SQLite gives NULL for a remainder by 0, and a NULL
// boot is not counted again.
constexpr const char* kCountReviewBoot = "update common set boot = (boot + 1) % ? where boot >= 0;";
constexpr const char* kNeverAskReview = "update common set boot = -1;";

// Table children.
constexpr const char* kCountChildren = "select count(*) from children;";
constexpr const char* kDeleteChildren = "delete from children;";
// The kind and birth time are known but there is no place yet (x and y -1); the tired and unko
// times stay NULL until kUpdateChild sets them.
constexpr const char* kInsertWaitingChild =
    "insert into children(key,pomvi,x,y,born_time,tired_time,unko_time,born_state) values "
    "(?,?,-1,-1,datetime(?),null,null,?);";
// Keeps the slot's row with no kind (-1) and no times, so that a later kUpdateChild finds its key.
constexpr const char* kInsertEmptyChild =
    "insert into children(key,pomvi,x,y,born_time,tired_time,unko_time,born_state) values "
    "(?,-1,-1,-1,null,null,null,?);";
// A NULL time comes out as -1, and -1 bound in kUpdateChild goes back in as NULL, so a child can
// be read and written without inventing a time.
constexpr const char* kSelectChildren =
    "select key, pomvi,x,y,coalesce(julianday(born_time),-1) born_time,coalesce(julianday(tired_time),-1) "
    "tired_time,coalesce(julianday(unko_time),-1) unko_time,born_state from children order by key";
// Writes the whole row, so fields that did not change must be bound too. The key is the eighth and
// last parameter, and an unknown key changes nothing without an error.
constexpr const char* kUpdateChild =
    "update children set pomvi = ?, x = ?, y = ?, born_time = datetime(?), tired_time = datetime(?), unko_time = "
    "datetime(?), born_state = ? where key = ?";
// Slots without a birth time and children whose birth still lies ahead are both left out.
constexpr const char* kCountBornChildren =
    "select count(*) from children where julianday(born_time) is not null and julianday(born_time) < "
    "julianday('now')";

// Table pomvi.
constexpr const char* kSumShipped = "select sum(qty) from pomvi;";
// Adds to the stored sum, so no read is needed first; a kind without a row is not created and its
// count is lost.
constexpr const char* kAddShipped = "update pomvi set qty = qty + ? where key = ?;";
constexpr const char* kSelectFoundKind = "select key from pomvi where key = ?";
constexpr const char* kInsertFoundKind = "insert into pomvi(key,qty,new) values(?,0,1)";
constexpr const char* kCountFoundKinds = "select count(*) from pomvi";
constexpr const char* kSelectKindQty = "select qty from pomvi where key = ?";
constexpr const char* kUpdateKindQty = "update pomvi set qty = ? where key = ?";
// Starts at qty 1 where kInsertFoundKind starts at 0. It serves only a kind without a row; one
// already found goes through kAddDrawnKind, which leaves its new mark as it is.
constexpr const char* kInsertDrawnKind = "insert into pomvi(key,qty,new) values(?,1,1);";
constexpr const char* kAddDrawnKind = "update pomvi set qty = qty + 1 where key = ?;";
constexpr const char* kCountNewKinds = "select count(*) from pomvi where new = 1;";
constexpr const char* kSelectKindsAndNew = "select key, new from pomvi";
constexpr const char* kClearNewKind = "update pomvi set new = 0 where key = ?";
constexpr const char* kSelectKindQtyForDetail = "select qty from pomvi where key = ?;";

// Table gohan.
constexpr const char* kSelectGohans = "select key,qty from gohan";
constexpr const char* kUpdateGohanQty = "update gohan set qty = ? where key = ?";
constexpr const char* kCountGohan = "select count(*) from gohan where key = ?";
constexpr const char* kInsertGohan = "insert into gohan(key,qty) values(?,?)";
constexpr const char* kSelectGohanQty = "select qty from gohan where key = ?";
// The qty > 0 test keeps the stock from going below zero: at 0 no row changes, and the statement
// still succeeds.
constexpr const char* kUseUpGohan = "update gohan set qty = qty - 1 where key = ? and qty > 0";

// Table garden.
constexpr const char* kSelectGardens = "select key,qty from garden";
// A garden row with qty 0 does not count as owned; kSelectGardens returns such a row as well.
constexpr const char* kSelectOwnedGardens = "select key from garden where qty > 0";
constexpr const char* kInsertGarden = "insert into garden(key,qty) values(?,?)";

// Table fullad.
constexpr const char* kSelectFullAdCount = "select times from fullad where key = ?";
constexpr const char* kInsertFullAdCount = "insert into fullad(key,times) values (?,0)";
// Changes no row when the key has no counter, so kInsertFullAdCount has to come first.
constexpr const char* kUpdateFullAdCount = "update fullad set times = ? where key = ?";

// No table: the database clock.
constexpr const char* kSelectNow = "select julianday('now')";

}  // namespace sql
