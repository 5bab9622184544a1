// Start-up's part of the game-state database: the six tables, checked at every start against the
// shape they are created with, created when missing, and the rows of a first launch: the one row
// of `common` (parents 0 and 3, garden 0, food 0 not served, no gold, sound on, install time now),
// garden 0 owned, the four starting kinds found, and one full-screen-ad counter per entry of the
// master table "fullad".
//
// The first-launch rows are written together or not at all, and only when the database answered
// that every table is empty: a database that cannot be read never gets a second set of rows. A
// table missing from a save that has the others is made again with its own first rows only, in the
// same transaction; `common`, `garden` and `pomvi` found without a row (the game never takes their
// first rows away, and every write of the gold and the tutorial needs the common row) are given
// their first rows again; the player is told when what was missing held what they had. What a
// start could not write for a problem that passes (a full disk, another program's lock) is written
// once the save answers, before the first action that asks whether it can save, so that the run
// does not play on a save that keeps nothing (SqlDatabase::writeWhenSaving). A table
// of another shape, which the game would read and write as its own, makes the whole save be set
// aside untouched (with the note that it was for the shape, not damage) and a new one begun;
// then, as after any damaged save set aside at the start,
// what still reads of the old one is carried over (SaveCarry): the common row, the kinds found,
// the foods and gardens held, the full-screen-ad counters and the store's bookkeeping. The
// children are not carried: their slots live on the clock, and the garden makes them again when
// it finds none.
#pragma once

#include <picojson.h>

#include <vector>

#include "game/core/services/SaveCarry.h"

// What start-up found in the save, for the player's word about it (Common::tellSaveProblems).
struct GameDatabaseCheck {
    // A damaged save was set aside and what still read of it was carried into the new one.
    bool carried = false;
    // What the player had that was missing (a table, or the rows the game never takes away) and
    // begins again with its first rows: the keys of the texts that name each part.
    std::vector<const char*> partsBegunAgain;
    // The new save refused the carry for another reason than a want of storage (a write it does not
    // allow): nothing of the damaged save was carried, and it stays as it is in the kept file.
    bool carryRefused = false;
    // What is known to stay behind in the kept save of the purchases paid for it records.
    PurchasesLeft purchasesLeft = PurchasesLeft::None;
    // What the player had that the carry could not take over, begun again in the new save: the keys
    // of the texts that name each part.
    std::vector<const char*> partsNotCarried;
    // What the player had of which the carry took only some over (the kept table lacked some of the
    // game's columns): the keys of the texts that name each part.
    std::vector<const char*> partsPartlyCarried;
    // The carry from a damaged save set aside is over (done, refused, or nothing to carry): once the
    // player has been told of it (Common::tellSaveProblems), no later start carries from that file
    // again, nor tells of it. Until then a start that ends (killed, the power cut) leaves the word
    // about it, and the carry when it was not done, to the next. False for a carry that waits for a
    // start that can save.
    bool carryOver = false;
};

// Creates every table that is missing; false (each failure logged) when one could not be made.
bool createGameTables();

// Writes the first-launch rows when `common` has none; the master data gives the "fullad" table.
// True when the rows were there already or are written now; false with a log line otherwise, and
// then nothing of them is written.
bool writeFirstLaunchRows(const picojson::value& config);

// Start-up: checks the tables, sets a save holding a table of another shape aside, makes what is
// missing with its first rows and carries what reads of a save set aside in this run.
GameDatabaseCheck prepareGameDatabase(const picojson::value& config);
