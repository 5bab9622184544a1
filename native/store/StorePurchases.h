// StorePurchases: the platform side of the game's store purchases, the store service behind
// NativeAccess (installed in NativeAccessObjC at start-up in place of the recording stub). The
// shop's item popup asks whether payments are allowed and buys a product by its store identifier
// with a result function; this object requests the product, queues the payment, shows the
// activity indicator and the store's errors (a payment the player cancelled as a notice, no error),
// and calls the result function once: true when the purchase went through and the game has
// credited it, false after an invalid identifier, a failed request, a failed payment, a credit
// that has to wait for the next start or a product the game does not sell.
//
// It deals in store transactions only and writes nothing of the game's: every purchased
// transaction, the one a popup waits for as well as those no one waits for (an earlier run's,
// reported again at launch, or any other), is handed to the game's PurchaseCreditor, and the
// transaction is finished in the store only once the game answers that its credit is in the
// database. A purchase the game cannot credit now stays in the store and the player is told it
// will be credited at the next start, where the store reports it again. One of a product the game
// does not sell stays in the store untold, for a later start whose master data sells it. All of
// its texts are the player's language's (StoreTexts). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "game/core/services/PurchaseCreditor.h"
#include "game/platform/NativeStore.h"
#include "native/store/StorePaymentQueue.h"

class StorePurchases : public NativeStore, public StoreProductsRequestDelegate, public StoreTransactionObserver {
public:
    // Creation: takes the store and the game's creditor (not owned; it outlives this object) and
    // registers with the store as the observer of its transactions, so the transactions it has not
    // finished are reported (and credited) soon after.
    StorePurchases(std::unique_ptr<StorePaymentQueue> store, PurchaseCreditor* creditor, NativeRequestLog* log);
    ~StorePurchases() override;

    // Properties
    StorePaymentQueue& store() { return *m_store; }
    // True while no purchase of this run waits for the store (purchases reported meanwhile are
    // credited as they come); false from the queued payment until its purchase succeeds or fails.
    bool isCrediting() const { return m_buySkipQueue; }

    // The game's requests (NativeStore)
    bool canMakePayments() override;
    void buyItem(const std::string& productId, NativePurchaseResult result, void* context) override;
    void forgetResult(void* context) override;

    // The store's answers
    void productsReceived(const StoreProductsResponse& response) override;
    void productsRequestFailed(const std::string* error) override;
    void transactionsUpdated(StorePaymentQueue& queue, const std::vector<StoreTransaction>& transactions) override;

private:
    // Each of these is false when a purchased transaction's credit has to wait for the next start
    // (the transaction then stays in the store and the player is told). One of a product the game
    // does not sell stays in the store too, untold: it waits for a game that sells it.
    // Waiting mode: a transaction of the purchase in progress ends it; any other is settled as in
    // crediting mode.
    bool handleWhileWaiting(StorePaymentQueue& queue, const StoreTransaction& transaction);
    // Has the game credit a purchased transaction, and finishes the transaction when it is credited.
    bool settleUnawaited(StorePaymentQueue& queue, const StoreTransaction& transaction);
    // The purchase in progress went through: credited, the buyer hears true; otherwise false.
    bool completePurchase(StorePaymentQueue& queue, const StoreTransaction& transaction);
    void failPurchase(StorePaymentQueue& queue, const StoreTransaction& transaction);
    bool belongsToPurchase(const StoreTransaction& transaction) const;
    // True for the first answer to the product request of the purchase in progress.
    bool takeProductAnswer();
    void finish(StorePaymentQueue& queue, const StoreTransaction& transaction);
    // Ends the purchase in progress: back to crediting mode, the indicator hidden.
    void endPurchase();
    // Calls the result function with the outcome and forgets it, so it is called once.
    void report(bool success);
    // The store's error alert, under its error title.
    static void showAlert(const std::string& message);
    static void showAlert(const std::string& title, const std::string& message);
    // Tells the player that a purchase will be credited at the next start.
    static void tellCreditNextStart();
    static void showIndicator();
    static void hideIndicator();

    std::unique_ptr<StorePaymentQueue> m_store;
    PurchaseCreditor* m_creditor;
    bool m_buySkipQueue = true;
    // The product of the purchase in progress; empty when there is none.
    std::string m_requestedProduct;
    // From the product request until its answer.
    bool m_awaitingProducts = false;
    NativePurchaseResult m_buyFinishedCallback = nullptr;
    void* m_buyFinishedCallbackParam = nullptr;
};
