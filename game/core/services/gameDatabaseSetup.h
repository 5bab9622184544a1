// Start-up's part of the game-state database: the six tables, created at every start (an
// existing table is left as it is), and the rows of a first launch, written once per database
// file: the one row of `common` (parents 0 and 3, garden 0, food 0 not served, no gold, sound on,
// install time now), garden 0 owned, the four starting kinds found, and one full-screen-ad counter
// per entry of the master table "fullad".
//
// The first-launch rows are written together or not at all, and only when the database answered
// that `common` is empty: a database that cannot be read never gets a second set of rows.
#pragma once

#include <picojson.h>

// Creates every table that is missing; false (each failure logged) when one could not be made.
bool createGameTables();

// Writes the first-launch rows when `common` has none; the master data gives the "fullad" table.
// True when the rows were there already or are written now; false with a log line otherwise, and
// then nothing of them is written.
bool writeFirstLaunchRows(const picojson::value& config);
