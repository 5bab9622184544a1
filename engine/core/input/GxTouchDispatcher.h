// GxTouchDispatcher routes the GL view's touches to the registered receivers. Targeted receivers
// run first, in ascending priority, one touch at a time: they claim touches when they begin and
// may swallow them; standard receivers then get, in ascending priority, the set of touches nobody
// swallowed. Among equal priorities the latest registration runs first. The director owns the one
// dispatcher and makes it the GL view's touch delegate; scene transitions switch dispatch off
// while they run.
//
// Receivers register and unregister from inside their own callbacks. While a dispatch runs such
// changes wait and take effect right after it, in the order removals, additions, remove-all, so
// that the handler arrays never change under the dispatch. The result is what the same calls
// would have given one after the other: a receiver removed and added again ends registered with
// its new settings, one added and removed again ends unregistered.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"
#include "engine/core/input/GxTouchDelegate.h"
#include "engine/core/base/gxPointerArray.h"

namespace gx {

class GxArray;
class GxTargetedTouchHandler;
class GxTouchHandler;

enum GxTouchPhase : int32_t {
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseEnded = 2,
    kTouchPhaseCancelled = 3,
};

class GxTouchDispatcher : public GxObject, public EGLTouchDelegate {
public:
    // Creation
    GxTouchDispatcher() = default;
    ~GxTouchDispatcher() override;
    // Empty handler arrays and pending lists, dispatch enabled.
    bool init();

    // Registration. A receiver already registered in the same array keeps its first registration.
    void addStandardDelegate(GxTouchDelegate* delegate, int32_t priority);
    void addTargetedDelegate(GxTouchDelegate* delegate, int32_t priority, bool swallowsTouches);
    // Null or an unregistered receiver does nothing.
    void removeDelegate(GxTouchDelegate* delegate);
    void removeAllDelegates();
    // At once, even during a dispatch: the receiver's first standard and first targeted handler.
    void forceRemoveDelegate(GxTouchDelegate* delegate);
    // The first handler of the receiver in the array; null when none (or for a null array).
    GxTouchHandler* findHandler(const GxArray* handlers, const GxTouchDelegate* delegate) const;

    // While off, touches are dropped; ended and cancelled touches still leave the claimed sets.
    void setDispatchEnabled(bool enabled) { m_dispatchEnabled = enabled; }
    bool isDispatchEnabled() const { return m_dispatchEnabled; }
    bool isLocked() const { return m_locked; }
    // The registered handlers in dispatch order.
    GxArray* getTargetedHandlers() const { return m_targetedHandlers; }
    GxArray* getStandardHandlers() const { return m_standardHandlers; }

    // What the GL view calls.
    void touchesBegan(GxSet* touches, GxEvent* event) override;
    void touchesMoved(GxSet* touches, GxEvent* event) override;
    void touchesEnded(GxSet* touches, GxEvent* event) override;
    void touchesCancelled(GxSet* touches, GxEvent* event) override;

private:
    void addHandler(GxTouchHandler* handler, GxArray* handlers);
    // Drops the handler when its receiver is in the array already; otherwise inserts it after
    // every handler of strictly lower priority.
    void insertHandlerByPriority(GxTouchHandler* handler, GxArray* handlers);
    bool isRegistered(const GxTouchDelegate* delegate) const;
    void dispatchTouches(GxSet* touches, GxEvent* event, GxTouchPhase phase);
    // Offers one touch to the targeted handlers; true when a swallowing handler took it.
    bool dispatchToTargeted(GxTouch* touch, GxEvent* event, int32_t code);
    // True when the handler takes the touch: claims it now or had claimed it.
    bool offerToTargeted(GxTargetedTouchHandler* handler, GxTouch* touch, GxEvent* event, int32_t code);
    void dispatchToStandard(GxSet* touches, GxEvent* event, int32_t code);
    void applyPendingChanges();
    void releaseClaims(const GxSet* touches);

    GxArray* m_targetedHandlers = nullptr;
    GxArray* m_standardHandlers = nullptr;
    bool m_locked = false;
    bool m_toAdd = false;
    bool m_toRemove = false;
    GxArray* m_handlersToAdd = nullptr;
    // Not retained: each receiver here is held by its registered handler until the removal.
    gxPointerArray* m_delegatesToRemove = nullptr;
    bool m_toRemoveAll = false;
    bool m_dispatchEnabled = false;
    // The operation code of each phase.
    int32_t m_phaseCodes[4] = {kTouchPhaseBegan, kTouchPhaseMoved, kTouchPhaseEnded, kTouchPhaseCancelled};
};

}  // namespace gx
