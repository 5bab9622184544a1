// SaveCarry: what a new save takes over from a damaged one that was set aside at the start of this
// run, so that the player keeps what the damage did not touch. Start-up (gameDatabaseSetup) carries
// once the new save has its tables and first-launch rows: the carried rows then replace those (the
// common row updated, keyed rows inserted or replaced), all in one transaction with the new save's
// record that the carry is done (CarryRecord), followed by a flush. A carry the new save records
// is never written again: what was played since would be lost to it.
//
// The kept file is read through a connection of its own that cannot write it (read-only and
// immutable: it stays byte for byte as it was). A table whose read fails part-way (damage SQLite
// meets after some rows) gives the rows read before, the rest left behind (one log line); one that
// gives no row at all is not carried. A table that lacks some of the game's columns gives the
// others, the missing ones read as NULL (the table's check then keeps the new save's own value or
// leaves the row behind), and the carry says so; one that lacks a column its rows need gives
// nothing. Each row read passes its table's check first (kinds and keys the master data knows,
// counts that are whole and not negative), which may put a value right or leave the row behind; a
// table's AUTOINCREMENT counter is carried with it, so no id it gave is given again. What a table
// loses on the way (rows its read or its check left behind, values its check could not keep) is
// told with what it carried: the player hears which of their parts came over only in part, and a
// table of paid purchases, or one they stand on, that lost rows leaves the purchases unsure. A
// table's counter of ids is carried only where the game makes the table with one (AUTOINCREMENT):
// a counter the kept file holds for another table means nothing, and the new save may not even
// have the table of counters yet.
//
// Besides the game's own tables, the platform services register the tables of their own
// bookkeeping that must be carried (the desktop store's journal) at start-up, before the game's
// start-up runs: game core never knows their text. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/core/services/SqlRows.h"

struct CarriedTable {
    // The table, in the kept file and in the new save.
    std::string name;
    // Makes the table in the new save when it is not there yet.
    std::string create;
    // Run on the kept file: the values of each row to carry, one for each "?" of `write`.
    std::string read;
    // Run on the new save for each row carried.
    std::string write;
    // Whether a row may be carried; it may put a value right (a count clamped, a value the new
    // save keeps its own of made NULL). Null carries every row read.
    bool (*accept)(SqlRow& row) = nullptr;
    // The table whose rows tell what this one's mean (the record of credited transactions, for the
    // store's journal), if any: when the kept file holds it but it does not read whole, this table
    // gives only its rows that are no paid purchase (a paid one may have been credited already,
    // which only that table tells, and crediting it again could pay it twice).
    std::string standsOn = {};
    // Whether a row read is a purchase paid for (a purchased transaction of the store's journal);
    // null for a table of no purchases. When the kept file holds such a table but it does not read
    // whole, a purchase not yet credited may stay behind in the kept file, and the player is told.
    bool (*isPaidPurchase)(const SqlRow& row) = nullptr;
    // The columns without which its rows mean nothing (the store's bookkeeping: which transaction,
    // which product, credited or waiting): a kept table lacking one of them does not read, as one
    // that does not read whole. A table lacking any other of the game's columns gives the rest.
    std::vector<std::string> needs = {};
};

// A table carried without all that it held: some of the game's columns (the kept table lacked them,
// or its check could not keep their values), or some of its rows.
struct PartlyCarried {
    std::string table;
    // The columns carried without what they held, in lower case.
    std::vector<std::string> lacked;
    // Rows the kept table holds that were not carried (unreadable, or unknown to the game).
    bool rowsLeftBehind = false;
};

// What became of the purchases paid for that the kept file records, from the least to the most
// that is known to stay behind in it (never credited by a later start, since the kept file is not
// carried from again).
enum class PurchasesLeft {
    // None stays behind, or the kept file records none.
    None,
    // A record of purchases did not read whole: whether what was not read held a purchase paid for
    // and not yet credited cannot be told.
    Unread,
    // Purchases paid for stay behind: the table they stand on did not read whole, so whether each
    // was credited already cannot be told.
    Unsure,
    // Purchases paid for stay behind with everything else: the new save refused the carry.
    NotCarried,
};

// How a carry ended.
enum class CarryResult {
    // The rows read are in the new save: carried now, or by a start whose run ended before the
    // player was told (the new save's record says so), in which case nothing is written again.
    Carried,
    // Nothing of the kept file could be read: not a file, no database, no table of the list.
    NothingRead,
    // The new save refused what was read (a full disk, or a write it does not allow): nothing of it
    // was written.
    Refused,
};

// What a carry left behind, for the player's word about it.
struct CarryOutcome {
    PurchasesLeft purchasesLeft = PurchasesLeft::None;
    // The tables of the list that were not carried: not in the kept file, or no row of them read.
    std::vector<std::string> notCarried;
    // The tables carried without all they held: what the rest held begins again in the new save.
    std::vector<PartlyCarried> partlyCarried;
};

class SaveCarry {
public:
    // Adds a table to carry from every damaged save; a name registered before keeps its entry.
    static void registerTable(const CarriedTable& table);
    static const std::vector<CarriedTable>& registeredTables();

    // Carries the tables from `source` (the kept file `keptAs`, or the copy its journal or WAL was
    // played into) into the game's database, with the record of the carry from `keptAs` in the
    // same transaction, then flushes it. Carried when at least one table was (or the game's
    // database records the carry done already: then the tables are only read, for what they left
    // behind); NothingRead (logged) when the source is no regular file, cannot be opened, leads to
    // the save in use (a link set aside that names it) or no table can be read; Refused (logged)
    // when the new save refuses the rows, and then nothing of them is written. `outcome`, when
    // given, says what the carry left behind: for a refused one, the purchases that stay behind.
    static CarryResult carryFrom(const std::string& source, const std::string& keptAs,
        const std::vector<CarriedTable>& tables, CarryOutcome* outcome = nullptr);
};
