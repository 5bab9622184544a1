// LocalStore: the desktop's store, standing in for the phone's. It sells what the master data's
// "gold" rows list (product identifier "itemid", title "name", description "description", price
// "price" followed by the unit "REAL_PRICE_UNIT"), the first row of an identifier standing for it;
// only rows the game can credit (GoldCredits::packAt) are sold, the others are unknown products.
// A payment asks the player in an in-game confirmation (the product, its price, buy / cancel):
// buy makes the transaction purchased, cancel failed and marked as the player's choice. What the
// player reads (the buttons, the reasons a transaction or a request fails) is in the player's
// language (StoreTexts). Its transactions live in a journal in the game's database file (StoreJournal), so one that was
// purchased but not finished is reported again when an observer registers, in this run or the
// next, as a real store does. A payment the journal cannot record, or cannot record as settled, is
// not taken: its transaction fails at once, with the reason in the player's language, and is kept
// in memory until finished. What the store needs to answer a payment of this run (its product, and
// how it was settled) is kept in memory too, so that every payment taken is answered, bought,
// failed or cancelled, also when the journal cannot be read back any more (the save found damaged
// in the middle of a purchase).
//
// Like a real store it answers later, never inside the call: answers, automatic decisions and the
// changed transactions wait for the next frame (deliverPending, called by the scheduler), where
// each observer gets them as one batch. The mode makes the store refuse payments, fail or
// confuse product requests, or answer the confirmation by itself, so that every path of the game
// can be reached from tests and from the command line. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/store/StoreJournal.h"
#include "native/store/StorePaymentQueue.h"

class LocalStore : public StorePaymentQueue {
public:
    enum class Mode {
        // Each payment asks the player to confirm it.
        Ask,
        // Each payment is confirmed at once, without asking.
        Buy,
        // Each payment is cancelled.
        Cancel,
        // This device may not make payments; a payment queued all the same fails.
        Refuse,
        // Product requests fail, as without a connection.
        Fail,
        // The store knows no product.
        Invalid,
    };
    // "ask", "buy", "cancel", "refuse", "fail", "invalid".
    static std::optional<Mode> modeNamed(const std::string& name);

    // The confirmation's buttons are buy, then cancel (StoreTexts, as every text of the store).
    static constexpr int kBuyButtonIndex = 0;

    // Creation
    explicit LocalStore(Mode mode = Mode::Ask);
    ~LocalStore() override;
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Properties
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    // The product of the identifier (its first "gold" row the game can credit), or nullopt.
    static std::optional<StoreProduct> productFor(const std::string& identifier);

    // The payment queue
    bool canMakePayments() const override;
    void requestProducts(const std::vector<std::string>& identifiers, StoreProductsRequestDelegate* delegate) override;
    void addPayment(const StoreProduct& product) override;
    bool finishTransaction(const StoreTransaction& transaction) override;
    void addTransactionObserver(StoreTransactionObserver* observer) override;
    void removeTransactionObserver(StoreTransactionObserver* observer) override;

    // Behaviour
    // The player's answer to a payment waiting for it: buy or cancel. Anything else is ignored.
    void confirmPayment(const std::string& transaction, bool buy);
    // The transactions of the payments that wait for the player's answer.
    std::vector<std::string> paymentsAwaitingPlayer() const;

    // Delivers what waits: the answers in the order they were asked, then to each new observer
    // every unfinished transaction, then the changed transactions, one batch per observer. Work
    // queued meanwhile waits for the next call. The scheduler calls it every frame while something
    // waits; programs without a frame loop may call it themselves.
    void deliverPending();
    bool hasPending() const;

private:
    class DeliveryTimer;

    struct PendingRequest {
        std::vector<std::string> identifiers;
        StoreProductsRequestDelegate* delegate;
    };
    struct PendingPayment {
        StoreProduct product;
        std::string transaction;
    };

    void scheduleDelivery();
    // Fails a payment the journal could not record (or could not record as settled) with the
    // reason, as a transaction of this run only, found before the journal's row of its id.
    void failUnrecorded(const std::string& identifier, const std::string& productIdentifier, const std::string& error,
        bool cancelled = false);
    // The transaction of that id in the list, or its end.
    static std::vector<StoreTransaction>::iterator named(std::vector<StoreTransaction>& list,
        const std::string& identifier);
    // The transaction, unrecorded, in the journal or, when the journal cannot tell it, as this run
    // settled it; nullopt when the store does not know it.
    std::optional<StoreTransaction> find(const std::string& identifier);
    void answerRequest(const PendingRequest& request);
    // Shows the confirmation of a payment, or settles it as the mode says.
    void decidePayment(const PendingPayment& payment);
    void askPlayer(const PendingPayment& payment);
    void settle(const PendingPayment& payment, StoreTransactionState state, const std::string& error,
        bool cancelled = false);
    // The payment fails as the player (or the mode) chose not to pay.
    void cancel(const PendingPayment& payment);
    void markChanged(const std::string& transaction);
    void reportUnfinished(StoreTransactionObserver* observer, std::vector<std::string>* reported);
    void reportChanged(const std::vector<std::string>& changed, const std::vector<std::string>& reportedToNew,
        const std::vector<StoreTransactionObserver*>& newObservers);
    bool isObserving(const StoreTransactionObserver* observer) const;

    Mode m_mode;
    StoreJournal m_journal;
    std::vector<StoreTransactionObserver*> m_observers;
    // Waiting for the next delivery.
    std::vector<PendingRequest> m_requests;
    std::vector<PendingPayment> m_payments;
    std::vector<StoreTransactionObserver*> m_newObservers;
    std::vector<std::string> m_changed;
    std::vector<PendingPayment> m_awaitingPlayer;
    // The failed payments the journal could not record, until they are finished; one that could not
    // be recorded as settled keeps its journal id (its row stays purchasing until the next run).
    std::vector<StoreTransaction> m_unrecorded;
    // The payments of this run the journal recorded as settled, as they were settled, until they
    // are finished: what is reported of one the journal cannot read back.
    std::vector<StoreTransaction> m_settled;
    int m_unrecordedCount = 0;
    // Owned; the scheduler retains it while a delivery is scheduled.
    DeliveryTimer* m_timer;
    // Confirmation handlers hold it weakly: a handler that outlives the store does nothing.
    std::shared_ptr<LocalStore*> m_self;
};
