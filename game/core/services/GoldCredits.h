// GoldCredits: the game's one place that credits a gold pack bought in the store, whether the
// shop's item popup still waits for the purchase or the store reports it at a later start. The
// rule: every "gold" row of the master data whose "itemid" is the product adds its "point", as a
// whole number, to the held gold (through Gold: a point the master data's rule refuses adds
// nothing, and the gold stays inside its range). The gold and the record
// that the store transaction is credited (a row of the table "store_credited") commit in one
// database transaction, and the database is flushed after it; a transaction found recorded is
// never credited again, so each purchase is credited exactly once even when the process dies
// before the store finishes it. The record goes once the store has finished the transaction. A
// record table of another shape (or none) is mended before it is read, inside the credit's own
// transaction: moved aside within the file, made again, and given every transaction id the old
// one held in a column of the record's name (TableShape::mend). The records are carried into the
// new save when a damaged one is set aside (carriedTable).
//
// Whatever cannot be checked or written (no master data, a database that refuses the writes, a
// record table that cannot answer) credits nothing and answers NotNow: the purchase then stays in
// the store for the next start. A product no "gold" row sells has no worth the game knows: it
// credits and records nothing, with a log line, and answers UnknownProduct, so the purchase stays
// in the store until a master data that sells it is there. The application shell hands the
// shared instance to the store side at start-up; main thread only.
#pragma once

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
    // Its column of the credited transactions' ids, as texts.
    static constexpr const char* kCreditedColumn = "transaction_id";

    // Behaviour (PurchaseCreditor)
    Credit creditPurchase(const std::string& transaction, const std::string& productIdentifier) override;
    void purchaseFinished(const std::string& transaction) override;

    // The points of the product: one entry per "gold" row of its identifier, in row order, each
    // checked against the master data's rule (0 when it cannot be used).
    static std::vector<int> pointsOf(const std::string& productIdentifier);
    // The record table as a damaged save's new save takes it over.
    static CarriedTable carriedTable();

private:
    // Whether the transaction carries the record; nullopt (logged) when that cannot be told.
    static std::optional<bool> isCredited(const std::string& transaction);
    // The gold of the points and the record, inside the caller's database transaction; false
    // (logged) when one could not be written.
    static bool writeCredit(const std::string& transaction, const std::vector<int>& points);
};
