/*
 * Queues purchase callbacks in the order they were requested and answers them from the front, one
 * per finishPurchase call.
 */
#include "game/platform/NativeStore.h"

#include <algorithm>

bool NativeStore::canMakePayments()
{
    return m_paymentsAllowed;
}

void NativeStore::buyItem(const std::string& productId, NativePurchaseResult result, void* context)
{
    record("buyItem", productId);
    // A purchase without a result function is recorded but never queued, so pendingPurchases does
    // not count it.
    if (result != nullptr) {
        m_pending.push_back({result, context});
    }
}

void NativeStore::forgetResult(void* context)
{
    // Drops every pending purchase with this context, not just the first; the others keep their
    // order.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                        [context](const PendingPurchase& purchase) { return purchase.context == context; }),
        m_pending.end());
}

bool NativeStore::finishPurchase(bool success)
{
    if (m_pending.empty()) {
        return false;
    }
    // Taken off the queue first: the result function may start another purchase.
    const PendingPurchase purchase = m_pending.front();
    m_pending.pop_front();
    purchase.result(purchase.context, success);
    return true;
}
