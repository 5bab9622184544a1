// PurchaseCreditor: what the platform's store side asks of the game when the store reports a
// completed purchase. The game alone writes what a purchase is worth: the store side knows store
// transactions only, asks the game to credit each purchased one, and finishes a transaction in the
// store only when the game answers that its credit is in the database. The game's implementation
// is GoldCredits; the application shell hands it to the store side at start-up. Main thread only.
#pragma once

#include <string>

class PurchaseCreditor {
public:
    // The game's answer to a purchase.
    enum class Credit {
        // Credited now, durably: the store may finish the transaction.
        Credited,
        // Credited before (the store reports a transaction it was not told to finish): nothing was
        // added now, and the store may finish it.
        AlreadyCredited,
        // Nothing could be written or checked now: the transaction must stay unfinished in the
        // store, which reports it again at the next start.
        NotNow,
        // The game sells no such product, so it knows no worth to credit: nothing was added, and
        // the transaction must stay unfinished in the store until a game that sells it credits
        // it. Nothing true can be told to the player about when that will be.
        UnknownProduct,
    };

    // Credits the purchase of the product that the store transaction records, exactly once.
    virtual Credit creditPurchase(const std::string& transaction, const std::string& productIdentifier) = 0;
    // The store has finished the transaction: its record of having been credited may go.
    virtual void purchaseFinished(const std::string& transaction) = 0;

    virtual ~PurchaseCreditor() = default;
};
