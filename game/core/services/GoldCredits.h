// GoldCredits: the game's one place that credits a gold pack bought in the store, whether the
// shop's item popup still waits for the purchase or the store reports it at a later start. The
// rule: every "gold" row of the master data that is a pack (packAt) and whose "itemid" is the
// product adds its "point", as a whole number, to the held gold (through Gold, so the gold stays
// inside its range); a row that is no pack is neither sold nor credited. The gold and the record
// that the store transaction is credited (a row of the table "store_credited") commit in one
// database transaction, and the database is flushed after it; a transaction found recorded is
// never credited again, so each purchase is credited exactly once even when the process dies
// before the store finishes it. The record goes once the store has finished the transaction. A
// record table of another shape (or none) is mended before it is read, inside the credit's own
// transaction: moved aside within the file, made again, and given every transaction id the old
// one held in a column of the record's name (TableShape::mend). The records are carried into the
// new save when a damaged one is set aside (carriedTable).
//
// A record holds the transaction id that recordedId reads of it, whatever SQLite stored it as:
// the lookup, the mend's copy and the carry all read it so, and a record that reads as an id
// counts as that transaction credited.
//
// Whatever cannot be checked or written (no master data, a game that cannot save now, as the
// player's actions ask it (SqlDatabase::canSaveNow), a database that refuses the writes, a record
// table that cannot answer) credits nothing and answers NotNow: the purchase then stays in the
// store for the next start. A product no "gold" row sells has no worth the game knows: it
// credits and records nothing, with a log line, and answers UnknownProduct, so the purchase stays
// in the store until a master data that sells it is there. The application shell hands the
// shared instance to the store side at start-up; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/services/PurchaseCreditor.h"
#include "game/core/services/SaveCarry.h"

class GoldCredits : public PurchaseCreditor {
public:
    // Creation
    static GoldCredits* getInstance();

    // The record of credited store transactions, one row per transaction.
    static constexpr const char* kCreditedTable = "store_credited";
    // The text the player is shown when a credit passed the most gold the save holds; "%d" is the
    // gold of it not kept.
    static constexpr const char* kGoldNotKeptMessage = "MESSAGE_STORE_GOLD_NOT_KEPT";
    // Its column of the credited transactions' ids, as texts.
    static constexpr const char* kCreditedColumn = "transaction_id";
    // The SQL expression of the transaction id a record's column holds: a text as it is, a whole
    // number (an INTEGER, or a REAL of whole value) as its decimal digits, a blob as its text;
    // NULL for anything else and for the empty text, which hold no id.
    static std::string recordedId(const std::string& column);

    // A row of the master data's "gold" table the store may sell and the game can credit.
    struct GoldPack {
        // "itemid": a text, never empty.
        std::string product;
        // The whole part of "point", above 0, inside the master data's rule for it.
        int points = 0;
    };
    // The pack of the "gold" row; nullopt for a row that is none (its product no text or empty, its
    // point missing, not a number, outside the rule or below 1), reported once for the master data
    // with the file and the place.
    static std::optional<GoldPack> packAt(long row);

    // Behaviour (PurchaseCreditor)
    Credit creditPurchase(const std::string& transaction, const std::string& productIdentifier) override;
    void purchaseFinished(const std::string& transaction) override;

    // The points of the product: one entry per pack of its identifier, in row order; empty when no
    // pack sells it.
    static std::vector<int> pointsOf(const std::string& productIdentifier);
    // The record table as a damaged save's new save takes it over.
    static CarriedTable carriedTable();

private:
    // Whether the transaction carries the record; nullopt (logged) when that cannot be told.
    static std::optional<bool> isCredited(const std::string& transaction);
    // The gold of the points and the record, inside the caller's database transaction; false
    // (logged) when one could not be written. `notKept` is set to the gold of the points that
    // passed the most the save holds (0 when all of it was kept).
    static bool writeCredit(const std::string& transaction, const std::vector<int>& points, int64_t* notKept);
};
