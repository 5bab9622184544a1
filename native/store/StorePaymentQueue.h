// StorePaymentQueue: what the game's store side needs of a platform store, and the records the two
// exchange. A product request by identifiers answers, later, with the products on sale and the
// identifiers the store does not know, or with an error; the payment queue takes payments for
// products and reports their transactions to its observers (purchasing, purchased, failed,
// restored) until each is finished. A transaction that is not finished stays in the store and is
// reported again when an observer registers, also in a later run of the program.
//
// Answers and reports come on the main thread, never from inside the call that asked for them.
// The desktop's store is LocalStore; StorePurchases is the game's side.
#pragma once

#include <string>
#include <vector>

enum class StoreTransactionState : int {
    Purchasing = 0,
    Purchased = 1,
    // A cancelled payment fails too.
    Failed = 2,
    Restored = 3,
};

struct StoreProduct {
    std::string identifier;
    std::string title;
    std::string description;
    double price = 0;
    // The price as the store shows it to the player, with its currency.
    std::string priceText;
};

struct StoreTransaction {
    // Unique for the store's whole life, across runs.
    std::string identifier;
    std::string productIdentifier;
    StoreTransactionState state = StoreTransactionState::Purchasing;
    // Why a failed transaction failed, for the player.
    std::string error;
    // A failed transaction the player cancelled: it ended as they chose, nothing went wrong.
    bool cancelled = false;
};

struct StoreProductsResponse {
    std::vector<StoreProduct> products;
    std::vector<std::string> invalidIdentifiers;
};

class StorePaymentQueue;

// Receives the answer to a product request.
class StoreProductsRequestDelegate {
public:
    virtual void productsReceived(const StoreProductsResponse& response) = 0;
    // `error` is the store's explanation; null when it gave none.
    virtual void productsRequestFailed(const std::string* error) = 0;
    virtual ~StoreProductsRequestDelegate() = default;
};

// Receives the transactions of the payment queue, a batch at a time, in the order they changed.
class StoreTransactionObserver {
public:
    virtual void transactionsUpdated(StorePaymentQueue& queue, const std::vector<StoreTransaction>& transactions) = 0;
    virtual ~StoreTransactionObserver() = default;
};

class StorePaymentQueue {
public:
    virtual ~StorePaymentQueue() = default;

    // Whether this device may make payments at all.
    virtual bool canMakePayments() const = 0;
    // Asks for the products of the identifiers; the delegate gets one answer and must outlive it.
    virtual void requestProducts(const std::vector<std::string>& identifiers, StoreProductsRequestDelegate* delegate) = 0;
    // Queues a payment for one product; its transaction is reported to the observers.
    virtual void addPayment(const StoreProduct& product) = 0;
    // Takes a transaction out of the store for good; false (with a log line) when the store does
    // not know it or it is still purchasing.
    virtual bool finishTransaction(const StoreTransaction& transaction) = 0;
    // Registers an observer; every transaction not finished yet is reported to it soon after.
    virtual void addTransactionObserver(StoreTransactionObserver* observer) = 0;
    virtual void removeTransactionObserver(StoreTransactionObserver* observer) = 0;
};
