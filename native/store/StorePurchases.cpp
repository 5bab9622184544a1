#include "native/store/StorePurchases.h"

#include <sqlite3.h>

#include "engine/core/base/GxLog.h"
#include "game/core/Common.h"
#include "game/core/SqlTransaction.h"
#include "native/store/StoreCredits.h"
#include "native/views/ActivityIndicatorView.h"
#include "native/views/AlertView.h"

StorePurchases::StorePurchases(std::unique_ptr<StorePaymentQueue> store, NativeRequestLog* log)
    : NativeStore(log)
    , m_store(std::move(store))
{
    m_store->addTransactionObserver(this);
}

StorePurchases::~StorePurchases()
{
    m_store->removeTransactionObserver(this);
}

bool StorePurchases::canMakePayments()
{
    return m_store->canMakePayments();
}

void StorePurchases::buyItem(const std::string& productId, NativePurchaseResult result, void* context)
{
    record("buyItem", productId);
    m_buyFinishedCallback = result;
    m_buyFinishedCallbackParam = context;
    m_requestedProduct = productId;
    m_awaitingProducts = true;
    showIndicator();
    m_store->requestProducts({productId}, this);
}

void StorePurchases::forgetResult(void* context)
{
    if (m_buyFinishedCallback != nullptr && m_buyFinishedCallbackParam == context) {
        m_buyFinishedCallback = nullptr;
        m_buyFinishedCallbackParam = nullptr;
    }
}

void StorePurchases::productsReceived(const StoreProductsResponse& response)
{
    if (!takeProductAnswer()) {
        return;
    }
    // An answer without products would queue nothing, and the purchase would wait for ever.
    if (!response.invalidIdentifiers.empty() || response.products.empty()) {
        for (const std::string& identifier : response.invalidIdentifiers) {
            gx::engineLog("store: invalid product identifier %s", identifier.c_str());
        }
        for (const StoreProduct& product : response.products) {
            gx::engineLog("store: product %s", product.identifier.c_str());
        }
        AlertView::show(kInvalidTitle, kInvalidMessage, {kOkButton});
        endPurchase();
        report(false);
        return;
    }
    m_buySkipQueue = false;
    for (const StoreProduct& product : response.products) {
        m_store->addPayment(product);
    }
}

void StorePurchases::productsRequestFailed(const std::string* error)
{
    if (!takeProductAnswer()) {
        return;
    }
    const std::string message =
        error != nullptr ? *error : Common::getInstance()->getConfigString(kConnectionMessageSetting);
    AlertView::show(kErrorTitle, message, {kOkButton});
    endPurchase();
    report(false);
}

bool StorePurchases::takeProductAnswer()
{
    // An answer no purchase waits for (a second one, or one after the purchase ended) must not
    // queue a payment nobody asked for.
    if (!m_awaitingProducts) {
        gx::engineLog("store: a product answer no purchase waits for is ignored");
        return false;
    }
    m_awaitingProducts = false;
    return true;
}

void StorePurchases::transactionsUpdated(StorePaymentQueue& queue, const std::vector<StoreTransaction>& transactions)
{
    // The mode at the start of the batch holds for the whole batch.
    const bool crediting = m_buySkipQueue;
    for (const StoreTransaction& transaction : transactions) {
        if (crediting) {
            settleUnawaited(queue, transaction);
        } else {
            handleWhileWaiting(queue, transaction);
        }
    }
}

void StorePurchases::handleWhileWaiting(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    switch (transaction.state) {
    case StoreTransactionState::Restored:
        finish(queue, transaction);
        hideIndicator();
        return;
    case StoreTransactionState::Purchased:
    case StoreTransactionState::Failed:
        break;
    default:
        // Still purchasing: the store reports it again when it is settled.
        return;
    }
    if (!belongsToPurchase(transaction)) {
        settleUnawaited(queue, transaction);
        return;
    }
    if (transaction.state == StoreTransactionState::Failed) {
        failPurchase(queue, transaction);
        return;
    }
    if (m_buyFinishedCallback == nullptr) {
        // The buyer went away meanwhile; the purchase is credited here like any other.
        settleUnawaited(queue, transaction);
        endPurchase();
        return;
    }
    completePurchase(queue, transaction);
}

bool StorePurchases::belongsToPurchase(const StoreTransaction& transaction) const
{
    // A transaction credited before is one reported again, never the purchase in progress.
    return !m_requestedProduct.empty() && transaction.productIdentifier == m_requestedProduct
           && !StoreCredits::isCredited(transaction.identifier);
}

void StorePurchases::settleUnawaited(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    if (transaction.state == StoreTransactionState::Purchased) {
        if (!StoreCredits::creditFromMasterData(transaction.identifier, transaction.productIdentifier)) {
            // Not finished: the store reports it again at a later launch, where it is credited.
            return;
        }
        flush();
    }
    finish(queue, transaction);
}

void StorePurchases::completePurchase(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    SqlTransaction writes;
    if (!writes.isActive() || !StoreCredits::mark(transaction.identifier)) {
        // Left unfinished: the store reports it again at the next launch, where it is credited.
        AlertView::show(kErrorTitle, kNotRecordedMessage, {kOkButton});
        endPurchase();
        report(false);
        return;
    }
    endPurchase();
    // The buyer credits the purchase now, inside the database transaction that marks it, and
    // must not flush: closing the connection would roll the transaction back.
    const int changesBefore = databaseChanges();
    report(true);
    if (databaseChanges() == changesBefore) {
        // The buyer's credit was not written: the mark must not stay without it, or the purchase
        // would be finished and never credited.
        writes.rollback();
        gx::engineLog("store: transaction %s was not credited; it is credited at the next launch",
            transaction.identifier.c_str());
        AlertView::show(kErrorTitle, kNotRecordedMessage, {kOkButton});
        return;
    }
    if (!writes.commit()) {
        gx::engineLog("store: the credit of transaction %s was rolled back; it is credited at the next launch",
            transaction.identifier.c_str());
        return;
    }
    flush();
    finish(queue, transaction);
}

void StorePurchases::failPurchase(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    AlertView::show(kErrorTitle, transaction.error, {kOkButton});
    finish(queue, transaction);
    endPurchase();
    report(false);
}

void StorePurchases::finish(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    if (queue.finishTransaction(transaction)) {
        StoreCredits::forget(transaction.identifier);
    }
}

// Before the buyer hears of the outcome, which may start the next purchase at once.
void StorePurchases::endPurchase()
{
    m_awaitingProducts = false;
    m_buySkipQueue = true;
    m_requestedProduct.clear();
    hideIndicator();
}

void StorePurchases::report(bool success)
{
    // Taken first: each purchase reports once, and the result function may start the next one.
    const NativePurchaseResult result = m_buyFinishedCallback;
    void* const context = m_buyFinishedCallbackParam;
    m_buyFinishedCallback = nullptr;
    m_buyFinishedCallbackParam = nullptr;
    if (result != nullptr) {
        result(context, success);
    }
}

void StorePurchases::showIndicator()
{
    if (ActivityIndicatorView* indicator = ActivityIndicatorView::shared()) {
        indicator->startAnimating();
    }
}

void StorePurchases::hideIndicator()
{
    if (ActivityIndicatorView* indicator = ActivityIndicatorView::find()) {
        indicator->stopAnimating();
    }
}

int StorePurchases::databaseChanges()
{
    sqlite3* connection = Common::getInstance()->database.connection();
    return connection != nullptr ? sqlite3_total_changes(connection) : 0;
}

void StorePurchases::flush()
{
    Common::getInstance()->database.reopen();
}
