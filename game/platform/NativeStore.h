// NativeStore: store purchases. The shop's item popup asks whether payments are allowed and
// buys a product by its store id; the result comes back once, later, through the popup's result
// function. This desktop has no store: the stub allows no payments unless told to, records each
// request and keeps it pending until its owner finishes it (finishPurchase), so nothing is ever
// credited that no one decided. The desktop's real store service is StorePurchases (native/store).
#pragma once

#include <deque>
#include <string>

#include "game/platform/NativeService.h"

class NativeStore : public NativeService {
public:
    explicit NativeStore(NativeRequestLog* log)
        : NativeService("store", log)
    {
    }

    virtual bool canMakePayments();
    void setPaymentsAllowed(bool allowed) { m_paymentsAllowed = allowed; }

    // Requests the product; the result function is called once with the outcome.
    virtual void buyItem(const std::string& productId, NativePurchaseResult result, void* context);
    // The caller that passed this context to buyItem goes away: its result function is never
    // called after this. A purchase still under way goes on without it.
    virtual void forgetResult(void* context);

    // Reports the oldest pending purchase's outcome to its caller; false when none is pending.
    bool finishPurchase(bool success);
    size_t pendingPurchases() const { return m_pending.size(); }

private:
    struct PendingPurchase {
        NativePurchaseResult result;
        void* context;
    };

    bool m_paymentsAllowed = false;
    std::deque<PendingPurchase> m_pending;
};
