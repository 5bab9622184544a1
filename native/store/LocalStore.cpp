#include "native/store/LocalStore.h"

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxObject.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/director/GxScheduler.h"
#include "game/core/services/Common.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/services/SaveCarry.h"
#include "game/core/services/masterData.h"
#include "native/store/StoreTexts.h"
#include "game/platform/views/AlertView.h"

namespace {

constexpr const char* kGoldTable = "gold";
// Before the number of a payment the journal could not record: no journal id starts so.
constexpr const char* kUnrecordedPrefix = "unrecorded-";

const struct {
    const char* name;
    LocalStore::Mode mode;
} kModeNames[] = {{"ask", LocalStore::Mode::Ask}, {"buy", LocalStore::Mode::Buy},
    {"cancel", LocalStore::Mode::Cancel}, {"refuse", LocalStore::Mode::Refuse}, {"fail", LocalStore::Mode::Fail},
    {"invalid", LocalStore::Mode::Invalid}};

bool contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

void appendOnce(std::vector<std::string>& list, const std::string& text)
{
    if (!contains(list, text)) {
        list.push_back(text);
    }
}

}  // namespace

// Runs the store's deliveries from the scheduler's per-frame updates, which begin with the next
// frame. It outlives the store when the scheduler still holds it: detached, it only takes itself
// off the scheduler.
class LocalStore::DeliveryTimer : public gx::GxObject {
public:
    explicit DeliveryTimer(LocalStore* store)
        : m_store(store)
    {
    }
    void detach() { m_store = nullptr; }
    void update(float /*dt*/) override
    {
        if (m_store == nullptr) {
            gx::GxDirector::getInstance()->getScheduler()->unscheduleFrameUpdate(this);
            return;
        }
        m_store->deliverPending();
    }

private:
    LocalStore* m_store;
};

std::optional<LocalStore::Mode> LocalStore::modeNamed(const std::string& name)
{
    for (const auto& entry : kModeNames) {
        if (name == entry.name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

LocalStore::LocalStore(Mode mode)
    : m_mode(mode)
    , m_timer(new DeliveryTimer(this))
    , m_self(std::make_shared<LocalStore*>(this))
{
    // Before the game's start-up, which carries the journal out of a damaged save.
    SaveCarry::registerTable(StoreJournal::carriedTable());
}

LocalStore::~LocalStore()
{
    // The director may be gone already (the store lives until the process ends), so the timer is
    // not unscheduled here; a detached timer takes itself off at its next firing.
    m_timer->detach();
    m_timer->release();
}

std::optional<StoreProduct> LocalStore::productFor(const std::string& identifier)
{
    const picojson::value& rows = masterMember(Common::getInstance()->config, kGoldTable);
    for (size_t i = 0; i < masterCount(rows); ++i) {
        // Only what the game can credit is sold: a pack without a product or without gold would be
        // paid for and never credited.
        const std::optional<GoldCredits::GoldPack> pack = GoldCredits::packAt(static_cast<long>(i));
        if (!pack || pack->product != identifier) {
            continue;
        }
        const picojson::value& row = masterElement(rows, static_cast<long>(i));
        StoreProduct product;
        product.identifier = identifier;
        product.title = masterString(masterMember(row, "name"), identifier);
        product.description = masterString(masterMember(row, "description"), "");
        product.price = Common::getInstance()->getRowNumber(rows, kGoldTable, static_cast<long>(i), "price");
        product.priceText = wholeNumberText(product.price) + StoreTexts::get(StoreTexts::kPriceUnit);
        return product;
    }
    return std::nullopt;
}

bool LocalStore::canMakePayments() const
{
    return m_mode != Mode::Refuse;
}

void LocalStore::requestProducts(const std::vector<std::string>& identifiers, StoreProductsRequestDelegate* delegate)
{
    if (delegate == nullptr) {
        gx::engineLog("store: a product request without a delegate is ignored");
        return;
    }
    m_requests.push_back({identifiers, delegate});
    scheduleDelivery();
}

void LocalStore::addPayment(const StoreProduct& product)
{
    const std::optional<StoreTransaction> transaction = m_journal.add(product.identifier);
    if (!transaction) {
        // Not taken: a payment the journal does not hold could be charged and then forgotten.
        gx::engineLog("store: the payment for %s could not be recorded; it fails and nothing is charged",
            product.identifier.c_str());
        failUnrecorded(kUnrecordedPrefix + std::to_string(++m_unrecordedCount), product.identifier,
            StoreTexts::get(StoreTexts::kUnconfirmed));
        return;
    }
    markChanged(transaction->identifier);
    m_payments.push_back({product, transaction->identifier});
}

void LocalStore::failUnrecorded(const std::string& identifier, const std::string& productIdentifier,
    const std::string& error, bool cancelled)
{
    // It fails at once and is reported as every transaction is, so the purchase does not wait for
    // ever.
    StoreTransaction transaction;
    transaction.identifier = identifier;
    transaction.productIdentifier = productIdentifier;
    transaction.state = StoreTransactionState::Failed;
    transaction.error = error;
    transaction.cancelled = cancelled;
    m_unrecorded.push_back(transaction);
    markChanged(transaction.identifier);
}

std::vector<StoreTransaction>::iterator LocalStore::named(std::vector<StoreTransaction>& list,
    const std::string& identifier)
{
    return std::find_if(list.begin(), list.end(),
        [&identifier](const StoreTransaction& transaction) { return transaction.identifier == identifier; });
}

std::optional<StoreTransaction> LocalStore::find(const std::string& identifier)
{
    const auto unrecorded = named(m_unrecorded, identifier);
    if (unrecorded != m_unrecorded.end()) {
        return *unrecorded;
    }
    const auto settled = named(m_settled, identifier);
    if (std::optional<StoreTransaction> recorded = m_journal.find(identifier)) {
        // The journal keeps why a payment failed as the player reads it, not whether the player
        // chose it: the run that settled it knows.
        recorded->cancelled = recorded->state == StoreTransactionState::Failed && settled != m_settled.end()
                              && settled->cancelled;
        return recorded;
    }
    // Settled in this run and no longer read back: the buyer still hears how it was settled.
    if (settled != m_settled.end()) {
        gx::engineLog("store: transaction %s cannot be read back from the journal; it is reported as it was settled",
            identifier.c_str());
        return *settled;
    }
    return std::nullopt;
}

bool LocalStore::finishTransaction(const StoreTransaction& transaction)
{
    const auto unrecorded = named(m_unrecorded, transaction.identifier);
    if (unrecorded != m_unrecorded.end()) {
        m_unrecorded.erase(unrecorded);
        return true;
    }
    const auto settled = named(m_settled, transaction.identifier);
    if (settled != m_settled.end()) {
        m_settled.erase(settled);
    }
    const std::optional<StoreTransaction> known = m_journal.find(transaction.identifier);
    if (!known) {
        gx::engineLog("store: transaction %s is not in the store; nothing to finish", transaction.identifier.c_str());
        return false;
    }
    if (known->state == StoreTransactionState::Purchasing) {
        gx::engineLog("store: transaction %s is still purchasing and cannot be finished", transaction.identifier.c_str());
        return false;
    }
    return m_journal.remove(transaction.identifier);
}

void LocalStore::addTransactionObserver(StoreTransactionObserver* observer)
{
    if (observer == nullptr || isObserving(observer)) {
        return;
    }
    m_observers.push_back(observer);
    m_newObservers.push_back(observer);
    scheduleDelivery();
}

void LocalStore::removeTransactionObserver(StoreTransactionObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    m_newObservers.erase(std::remove(m_newObservers.begin(), m_newObservers.end(), observer), m_newObservers.end());
}

bool LocalStore::isObserving(const StoreTransactionObserver* observer) const
{
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void LocalStore::confirmPayment(const std::string& transaction, bool buy)
{
    const auto waiting = std::find_if(m_awaitingPlayer.begin(), m_awaitingPlayer.end(),
        [&transaction](const PendingPayment& payment) { return payment.transaction == transaction; });
    if (waiting == m_awaitingPlayer.end()) {
        return;
    }
    const PendingPayment payment = *waiting;
    m_awaitingPlayer.erase(waiting);
    if (buy) {
        settle(payment, StoreTransactionState::Purchased, "");
    } else {
        cancel(payment);
    }
}

std::vector<std::string> LocalStore::paymentsAwaitingPlayer() const
{
    std::vector<std::string> transactions;
    for (const PendingPayment& payment : m_awaitingPlayer) {
        transactions.push_back(payment.transaction);
    }
    return transactions;
}

bool LocalStore::hasPending() const
{
    return !m_requests.empty() || !m_payments.empty() || !m_newObservers.empty() || !m_changed.empty();
}

void LocalStore::scheduleDelivery()
{
    // Scheduling again while scheduled (or while a removal is pending) keeps one entry.
    if (gx::GxScheduler* scheduler = gx::GxDirector::getInstance()->getScheduler()) {
        scheduler->scheduleFrameUpdate(m_timer, 0, false);
    }
}

void LocalStore::markChanged(const std::string& transaction)
{
    appendOnce(m_changed, transaction);
    scheduleDelivery();
}

void LocalStore::deliverPending()
{
    // Everything is taken first: what the calls below queue waits for the next delivery.
    const std::vector<PendingRequest> requests = std::move(m_requests);
    const std::vector<PendingPayment> payments = std::move(m_payments);
    const std::vector<StoreTransactionObserver*> newObservers = std::move(m_newObservers);
    m_requests.clear();
    m_payments.clear();
    m_newObservers.clear();

    for (const PendingRequest& request : requests) {
        answerRequest(request);
    }
    for (const PendingPayment& payment : payments) {
        decidePayment(payment);
    }
    std::vector<std::string> reportedToNew;
    for (StoreTransactionObserver* observer : newObservers) {
        reportUnfinished(observer, &reportedToNew);
    }
    const std::vector<std::string> changed = std::move(m_changed);
    m_changed.clear();
    reportChanged(changed, reportedToNew, newObservers);

    if (!hasPending()) {
        gx::GxDirector::getInstance()->getScheduler()->unscheduleFrameUpdate(m_timer);
    }
}

void LocalStore::answerRequest(const PendingRequest& request)
{
    if (m_mode == Mode::Fail) {
        const std::string error = StoreTexts::get(StoreTexts::kUnreachable);
        request.delegate->productsRequestFailed(&error);
        return;
    }
    StoreProductsResponse response;
    for (const std::string& identifier : request.identifiers) {
        const std::optional<StoreProduct> product = m_mode == Mode::Invalid ? std::nullopt : productFor(identifier);
        if (product) {
            response.products.push_back(*product);
        } else {
            response.invalidIdentifiers.push_back(identifier);
        }
    }
    request.delegate->productsReceived(response);
}

void LocalStore::decidePayment(const PendingPayment& payment)
{
    switch (m_mode) {
    case Mode::Buy:
        settle(payment, StoreTransactionState::Purchased, "");
        return;
    case Mode::Cancel:
        cancel(payment);
        return;
    case Mode::Refuse:
        settle(payment, StoreTransactionState::Failed, StoreTexts::get(StoreTexts::kNotAllowed));
        return;
    default:
        askPlayer(payment);
    }
}

void LocalStore::askPlayer(const PendingPayment& payment)
{
    const StoreProduct& product = payment.product;
    // One line: the alert's log line is the player's record in headless runs.
    const std::string message =
        product.description.empty() ? product.priceText : product.description + " " + product.priceText;
    const std::string transaction = payment.transaction;
    const std::weak_ptr<LocalStore*> store = m_self;
    m_awaitingPlayer.push_back(payment);
    const std::vector<std::string> buttons = {
        StoreTexts::get(StoreTexts::kBuyButton), StoreTexts::get(StoreTexts::kCancelButton)};
    AlertView* confirmation = AlertView::show(product.title, message, buttons, [store, transaction](int button) {
        if (const std::shared_ptr<LocalStore*> alive = store.lock()) {
            (*alive)->confirmPayment(transaction, button == kBuyButtonIndex);
        }
    });
    if (confirmation == nullptr) {
        // Nothing can be shown, so the player cannot answer: the payment must not wait for ever.
        m_awaitingPlayer.pop_back();
        settle(payment, StoreTransactionState::Failed, StoreTexts::get(StoreTexts::kUnconfirmed));
    }
}

void LocalStore::cancel(const PendingPayment& payment)
{
    settle(payment, StoreTransactionState::Failed, StoreTexts::get(StoreTexts::kCancelled), true);
}

void LocalStore::settle(const PendingPayment& payment, StoreTransactionState state, const std::string& error,
    bool cancelled)
{
    const std::string& transaction = payment.transaction;
    if (m_journal.setState(transaction, state, error)) {
        StoreTransaction settled;
        settled.identifier = transaction;
        settled.productIdentifier = payment.product.identifier;
        settled.state = state;
        settled.error = error;
        settled.cancelled = cancelled;
        m_settled.push_back(settled);
        markChanged(transaction);
        return;
    }
    // Still purchasing in the journal, so nothing is charged and the next run fails it. In this run
    // it fails now, as a payment the journal could not record: otherwise the purchase would wait
    // for it for ever. Its product is the payment's own: a journal that refused the write may not
    // read either, and a failure of no product would reach no purchase.
    gx::engineLog("store: transaction %s could not be recorded as settled; it fails and nothing is charged",
        transaction.c_str());
    const bool failed = state == StoreTransactionState::Failed;
    failUnrecorded(transaction, payment.product.identifier, failed ? error : StoreTexts::get(StoreTexts::kUnconfirmed),
        failed && cancelled);
}

void LocalStore::reportUnfinished(StoreTransactionObserver* observer, std::vector<std::string>* reported)
{
    std::vector<StoreTransaction> unfinished = m_journal.unfinished();
    unfinished.insert(unfinished.end(), m_unrecorded.begin(), m_unrecorded.end());
    for (const StoreTransaction& transaction : unfinished) {
        appendOnce(*reported, transaction.identifier);
    }
    if (!unfinished.empty() && isObserving(observer)) {
        observer->transactionsUpdated(*this, unfinished);
    }
}

void LocalStore::reportChanged(const std::vector<std::string>& changed, const std::vector<std::string>& reportedToNew,
    const std::vector<StoreTransactionObserver*>& newObservers)
{
    std::vector<StoreTransaction> batch;
    for (const std::string& identifier : changed) {
        if (const std::optional<StoreTransaction> transaction = find(identifier)) {
            batch.push_back(*transaction);
        }
    }
    if (batch.empty()) {
        return;
    }
    // An observer may register or leave while it is told.
    const std::vector<StoreTransactionObserver*> observers = m_observers;
    for (StoreTransactionObserver* observer : observers) {
        if (!isObserving(observer)) {
            continue;
        }
        const bool isNew = std::find(newObservers.begin(), newObservers.end(), observer) != newObservers.end();
        std::vector<StoreTransaction> own;
        for (const StoreTransaction& transaction : batch) {
            // A new observer was just told this one.
            if (!(isNew && contains(reportedToNew, transaction.identifier))) {
                own.push_back(transaction);
            }
        }
        if (!own.empty()) {
            observer->transactionsUpdated(*this, own);
        }
    }
}
