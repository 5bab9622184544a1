// StoreJournal: the desktop store's record of its transactions, a table of its own in the game's
// database file. Each change is one statement, so a crash or a kill at any moment leaves every
// transaction as it last was: a purchase the player confirmed stays purchased until the game
// finishes it, also across runs. The game's tables are not touched here.
//
// A journal of another shape (or none) is mended when it is opened: moved aside within the file,
// made again and given the rows of it the store can use, under their own ids (TableShape::mend).
// A row the store cannot use (no product, a state that is none of the four, an id that is no
// number) is never taken for a transaction: it is skipped with a log line and left where it is; of
// rows repeating an id the first is taken, the others are left in the old table with a log line. No
// id the game has recorded as credited (GoldCredits) is given again, even when the journal lost its
// counter of ids: the counter is kept above them whenever the journal is opened, and once it is at
// the top a new transaction takes the lowest id neither in the journal nor recorded. Its
// rows are carried into the new save when a damaged one is set aside (carriedTable, which the
// store registers with SaveCarry). Used by LocalStore only; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/services/SaveCarry.h"
#include "native/store/StorePaymentQueue.h"

class StoreJournal {
public:
    static constexpr const char* kTable = "store_journal";
    // Creates (or mends) the table, keeps its counter of ids above every recorded credit, and fails
    // the payments an earlier run left waiting for the player (they were never confirmed, so
    // nothing was paid), with the reason in the player's language. Runs once it has succeeded
    // (later calls answer true at once): the store makes one journal per run. False when the
    // database cannot be used, with a log line the first time; each later call tries again, so the
    // journal opens once a save problem that passes has passed.
    bool open();

    // A new transaction of the product, purchasing; nullopt when it could not be written (the
    // caller tells of the payment it could not take).
    std::optional<StoreTransaction> add(const std::string& productIdentifier);
    bool setState(const std::string& identifier, StoreTransactionState state, const std::string& error);
    std::optional<StoreTransaction> find(const std::string& identifier);
    // Takes the transaction out for good; false when it was not there or could not be removed.
    bool remove(const std::string& identifier);
    // Every transaction that is no longer purchasing, oldest first.
    std::vector<StoreTransaction> unfinished();

    // The journal as a damaged save's new save takes it over.
    static CarriedTable carriedTable();

private:
    bool m_opened = false;
    // The journal was found unusable and the log has said so.
    bool m_toldUnusable = false;
};
