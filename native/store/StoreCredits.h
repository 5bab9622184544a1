// StoreCredits: the game's record of which store transactions it has credited, a table of its own
// in the game's database file ("store_credited", one row per transaction). A credit and its mark
// are written in one database transaction, so after a crash or a kill either both are there or
// neither: a transaction the store reports again (it was not finished yet) is then credited only
// when it carries no mark. The mark is dropped once the store has finished the transaction.
// Also credits a transaction from the master data: every "gold" row whose "itemid" is the
// product adds its "point", as a whole number, with "update common set gold = gold + ?;".
// Used by StorePurchases; main thread only.
#pragma once

#include <string>
#include <vector>

class StoreCredits {
public:
    static constexpr const char* kTable = "store_credited";

    // True when the transaction carries the mark. A database that cannot answer counts as
    // marked: nothing is credited that might have been credited before.
    static bool isCredited(const std::string& transaction);
    // Writes the mark; meant to run inside the database transaction that writes the credit.
    // False (logged) when it could not be written.
    static bool mark(const std::string& transaction);
    // Drops the mark of a transaction the store has finished.
    static void forget(const std::string& transaction);

    // The points of the product: one entry per "gold" row of its identifier, in row order.
    static std::vector<int> pointsOf(const std::string& productIdentifier);
    // Credits the product's points and marks the transaction, committed together; true when it
    // is credited now or was before. False (nothing written, logged) when the master data is not
    // there or the database refuses: the transaction must then stay unfinished, to be credited at
    // a later launch.
    static bool creditFromMasterData(const std::string& transaction, const std::string& productIdentifier);

private:
    static bool createTable();
};
