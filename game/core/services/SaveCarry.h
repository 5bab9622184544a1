// SaveCarry: what a new save takes over from a damaged one that was set aside at the start of this
// run, so that the player keeps what the damage did not touch. Start-up (gameDatabaseSetup) carries
// once the new save has its tables and first-launch rows: the carried rows then replace those (the
// common row updated, keyed rows inserted or replaced), all in one transaction, followed by a flush.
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
// table of paid purchases, or one they stand on, that lost rows leaves the purchases unsure.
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
    // gives only the rows `readUnsure` reads (those that cannot be taken wrongly without it).
    std::string standsOn = {};
    std::string readUnsure = {};
    // Whether its rows are purchases paid for (the store's journal): when the kept file holds it but
    // it does not read whole, a purchase not yet credited may stay behind in the kept file, and the
    // player is told.
    bool holdsPaidPurchases = false;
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

// What a carry left behind, for the player's word about it.
struct CarryOutcome {
    // Paid purchases may stay behind: a table gave fewer rows because the table it stands on did
    // not read whole, or a table of them did not.
    bool leftUnsure = false;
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

    // Carries the tables from the kept file into the game's database, then flushes it. True when
    // at least one table was carried; false (logged) when the kept file is no regular file,
    // cannot be opened, leads to the save in use (a link set aside that names it), no table can be
    // read, or the new save refuses the rows (then nothing of them is written). `outcome`, when
    // given, says after a carry what it left behind.
    static bool carryFrom(const std::string& keptFile, const std::vector<CarriedTable>& tables,
        CarryOutcome* outcome = nullptr);
};
