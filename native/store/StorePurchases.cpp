#include "native/store/StorePurchases.h"

#include "engine/core/base/GxLog.h"
#include "native/store/StoreTexts.h"
#include "game/platform/views/ActivityIndicatorView.h"
#include "game/platform/views/AlertView.h"

using Credit = PurchaseCreditor::Credit;

StorePurchases::StorePurchases(std::unique_ptr<StorePaymentQueue> store, PurchaseCreditor* creditor,
    NativeRequestLog* log)
    : NativeStore(log)
    , m_store(std::move(store))
    , m_creditor(creditor)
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
        showAlert(StoreTexts::get(StoreTexts::kInvalidItem));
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
    showAlert(error != nullptr ? *error : StoreTexts::get(StoreTexts::kConnection));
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
    bool creditWaits = false;
    for (const StoreTransaction& transaction : transactions) {
        const bool settled =
            crediting ? settleUnawaited(queue, transaction) : handleWhileWaiting(queue, transaction);
        creditWaits = creditWaits || !settled;
    }
    // One word for the whole batch, after the buyer has heard of its purchase.
    if (creditWaits) {
        tellCreditNextStart();
    }
}

bool StorePurchases::handleWhileWaiting(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    switch (transaction.state) {
    case StoreTransactionState::Restored:
        finish(queue, transaction);
        hideIndicator();
        return true;
    case StoreTransactionState::Purchased:
    case StoreTransactionState::Failed:
        break;
    default:
        // Still purchasing: the store reports it again when it is settled.
        return true;
    }
    if (!belongsToPurchase(transaction)) {
        return settleUnawaited(queue, transaction);
    }
    if (transaction.state == StoreTransactionState::Failed) {
        failPurchase(queue, transaction);
        return true;
    }
    return completePurchase(queue, transaction);
}

bool StorePurchases::belongsToPurchase(const StoreTransaction& transaction) const
{
    return !m_requestedProduct.empty() && transaction.productIdentifier == m_requestedProduct;
}

bool StorePurchases::settleUnawaited(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    if (transaction.state == StoreTransactionState::Purchased) {
        switch (m_creditor->creditPurchase(transaction.identifier, transaction.productIdentifier)) {
        case Credit::NotNow:
            // Not finished: the store reports it again at the next start, where it is credited.
            return false;
        case Credit::UnknownProduct:
            // Not finished, and nothing to tell: it waits for a game that sells the product.
            return true;
        case Credit::Credited:
        case Credit::AlreadyCredited:
            break;
        }
    }
    finish(queue, transaction);
    return true;
}

bool StorePurchases::completePurchase(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    const Credit credit = m_creditor->creditPurchase(transaction.identifier, transaction.productIdentifier);
    switch (credit) {
    case Credit::AlreadyCredited:
        // An earlier purchase of the product reported again, not the one in progress: that one
        // is still to come.
        finish(queue, transaction);
        return true;
    case Credit::Credited:
        finish(queue, transaction);
        endPurchase();
        report(true);
        return true;
    case Credit::NotNow:
    case Credit::UnknownProduct:
        break;
    }
    // Left unfinished: the store reports it again at the next start, where it is credited (a
    // product the game does not sell once it does; until then no word of it would be true).
    endPurchase();
    report(false);
    return credit == Credit::UnknownProduct;
}

void StorePurchases::failPurchase(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    // A payment the player cancelled ended as they chose: told as a notice, not as an error.
    showAlert(transaction.cancelled ? StoreTexts::noticeTitle() : StoreTexts::get(StoreTexts::kErrorTitle),
        transaction.error);
    finish(queue, transaction);
    endPurchase();
    report(false);
}

void StorePurchases::finish(StorePaymentQueue& queue, const StoreTransaction& transaction)
{
    if (queue.finishTransaction(transaction) && transaction.state == StoreTransactionState::Purchased) {
        m_creditor->purchaseFinished(transaction.identifier);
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

void StorePurchases::showAlert(const std::string& message)
{
    showAlert(StoreTexts::get(StoreTexts::kErrorTitle), message);
}

void StorePurchases::showAlert(const std::string& title, const std::string& message)
{
    AlertView::show(title, message, {StoreTexts::get(StoreTexts::kOkButton)});
}

void StorePurchases::tellCreditNextStart()
{
    if (!StoreTexts::available()) {
        // The player sees the master data's own error; the purchase waits for a good start.
        gx::engineLog("store: a purchase waits to be credited at the next start");
        return;
    }
    showAlert(StoreTexts::get(StoreTexts::kCreditNextStart));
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
