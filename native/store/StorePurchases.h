// StorePurchases: the platform side of the game's store purchases, the store service behind
// NativeAccess (installed in NativeAccessObjC at start-up in place of the recording stub). The
// shop's item popup asks whether payments are allowed and buys a product by its store identifier
// with a result function; this object requests the product, queues the payment, shows the
// activity indicator and the store's errors, and calls the result function once: true when the
// purchase went through, false after an invalid identifier, a failed request or a failed payment.
//
// It observes the store's transactions from its creation, and credits itself the purchases no one
// is waiting for (an earlier run's, reported again at launch, or any other): every "gold" row of
// the product adds its "point". A purchase the popup is waiting for is credited by the popup's
// result function instead. Either way the credit and this side's mark of the transaction
// (StoreCredits) commit in one database transaction before the store is told to finish it, and a
// marked transaction is never credited again, so each purchase is credited exactly once even when
// the process dies between crediting and finishing. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "native/services/NativeStore.h"
#include "native/store/StorePaymentQueue.h"

class StorePurchases : public NativeStore, public StoreProductsRequestDelegate, public StoreTransactionObserver {
public:
    // The alert after an invalid product identifier.
    static constexpr const char* kInvalidTitle = "エラー";
    static constexpr const char* kInvalidMessage = "アイテムIDが不正です";
    // The title of the alerts after a failed request or payment, and the button of every alert.
    static constexpr const char* kErrorTitle = "Error";
    static constexpr const char* kOkButton = "OK";
    // The message of a failed request that brings no explanation.
    static constexpr const char* kConnectionMessageSetting = "MESSAGE_SHOP_BUYITEM_CONNECTION";
    // The message after a purchase that could not be recorded now.
    static constexpr const char* kNotRecordedMessage =
        "The purchase could not be recorded now. It will be credited at the next start.";

    // Creation: takes the store and registers with it as the observer of its transactions, so the
    // transactions it has not finished are reported (and credited) soon after.
    StorePurchases(std::unique_ptr<StorePaymentQueue> store, NativeRequestLog* log);
    ~StorePurchases() override;

    // Properties
    StorePaymentQueue& store() { return *m_store; }
    // True while no purchase of this run waits for the store (purchases reported meanwhile are
    // credited here); false from the queued payment until its purchase succeeds or fails.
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
    // Waiting mode: a transaction of the purchase in progress ends it; any other is settled as in
    // crediting mode.
    void handleWhileWaiting(StorePaymentQueue& queue, const StoreTransaction& transaction);
    void settleUnawaited(StorePaymentQueue& queue, const StoreTransaction& transaction);
    // The purchase in progress went through: the caller credits it inside the database
    // transaction that marks it.
    void completePurchase(StorePaymentQueue& queue, const StoreTransaction& transaction);
    void failPurchase(StorePaymentQueue& queue, const StoreTransaction& transaction);
    bool belongsToPurchase(const StoreTransaction& transaction) const;
    // True for the first answer to the product request of the purchase in progress.
    bool takeProductAnswer();
    void finish(StorePaymentQueue& queue, const StoreTransaction& transaction);
    // Ends the purchase in progress: back to crediting mode, the indicator hidden.
    void endPurchase();
    // Calls the result function with the outcome and forgets it, so it is called once.
    void report(bool success);
    static void showIndicator();
    static void hideIndicator();
    static void flush();
    // Rows changed on the game's database connection so far.
    static int databaseChanges();

    std::unique_ptr<StorePaymentQueue> m_store;
    bool m_buySkipQueue = true;
    // The product of the purchase in progress; empty when there is none.
    std::string m_requestedProduct;
    // From the product request until its answer.
    bool m_awaitingProducts = false;
    NativePurchaseResult m_buyFinishedCallback = nullptr;
    void* m_buyFinishedCallbackParam = nullptr;
};
