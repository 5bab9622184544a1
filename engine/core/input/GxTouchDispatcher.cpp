/*
 * Routes each report of touches to targeted receivers first, one touch at a time, and then gives
 * what they did not swallow to the standard receivers as a set. Both handler arrays are kept in
 * ascending priority. While a dispatch runs the dispatcher is locked: ordinary additions and
 * removals are queued, and the outermost dispatch applies them when it ends. init must run before
 * any other call, since it makes the arrays that the rest relies on.
 */
#include "engine/core/input/GxTouchDispatcher.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxSet.h"
#include "engine/core/input/GxStandardTouchHandler.h"
#include "engine/core/input/GxTargetedTouchHandler.h"
#include "engine/core/input/GxTouch.h"

namespace gx {

namespace {

constexpr uint32_t kTargetedCapacity = 8;
constexpr uint32_t kStandardCapacity = 4;
constexpr uint32_t kPendingCapacity = 8;

// The caller owns the returned reference and has to release it.
GxArray* newHandlerArray(uint32_t capacity)
{
    auto* array = new GxArray();
    array->initCapacity(capacity);
    return array;
}

// The index after the handler just called: the same index again when that handler left the array
// during its call (the next one moved into its place).
uint32_t nextHandlerIndex(const GxArray* handlers, uint32_t index, const GxObject* called)
{
    // With A, B, C and B called at index 1, the walk goes on at 2 while B is still there; if B
    // left, C is now at 1 and comes next. The count test keeps the lookup in range when the last
    // handler removed itself.
    return index < handlers->count() && handlers->at(index) == called ? index + 1 : index;
}

}  // namespace

GxTouchDispatcher::~GxTouchDispatcher()
{
    gxSafeRelease(m_targetedHandlers);
    gxSafeRelease(m_standardHandlers);
    gxSafeRelease(m_handlersToAdd);
    gxPointerArrayFree(m_delegatesToRemove);
}

// Running it again drops all registrations and queued changes and starts unlocked and enabled.
bool GxTouchDispatcher::init()
{
    gxSafeRelease(m_targetedHandlers);
    gxSafeRelease(m_standardHandlers);
    gxSafeRelease(m_handlersToAdd);
    gxPointerArrayFree(m_delegatesToRemove);
    m_targetedHandlers = newHandlerArray(kTargetedCapacity);
    m_standardHandlers = newHandlerArray(kStandardCapacity);
    m_handlersToAdd = newHandlerArray(kPendingCapacity);
    m_delegatesToRemove = gxPointerArrayNew(kPendingCapacity);
    m_locked = false;
    m_toAdd = false;
    m_toRemove = false;
    m_toRemoveAll = false;
    m_dispatchEnabled = true;
    return true;
}

// ---- registration ----

void GxTouchDispatcher::addStandardDelegate(GxTouchDelegate* delegate, int32_t priority)
{
    addHandler(GxStandardTouchHandler::create(delegate, priority), m_standardHandlers);
}

void GxTouchDispatcher::addTargetedDelegate(GxTouchDelegate* delegate, int32_t priority, bool swallowsTouches)
{
    // A refused receiver gives a null handler here, which addHandler ignores.
    addHandler(GxTargetedTouchHandler::create(delegate, priority, swallowsTouches), m_targetedHandlers);
}

void GxTouchDispatcher::addHandler(GxTouchHandler* handler, GxArray* handlers)
{
    if (handler == nullptr) {
        return;
    }
    if (!m_locked) {
        insertHandlerByPriority(handler, handlers);
        return;
    }
    // A removal of the same receiver queued earlier in this dispatch stays queued: removals run
    // before additions, so the receiver ends registered with these settings.
    m_handlersToAdd->append(handler);
    m_toAdd = true;
}

void GxTouchDispatcher::removeDelegate(GxTouchDelegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    if (!m_locked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // An addition still waiting is cancelled, so adding and then removing a new receiver within
    // one dispatch leaves it unregistered.
    GxTouchHandler* pending = findHandler(m_handlersToAdd, delegate);
    if (pending != nullptr) {
        m_handlersToAdd->remove(pending, true);
    }
    // The receiver may also have a live handler, which needs a queued removal of its own. The
    // queued pointer is only compared with registered delegates later, not called through.
    if (isRegistered(delegate) && !gxPointerArrayContains(m_delegatesToRemove, delegate)) {
        gxPointerArrayAppend(m_delegatesToRemove, delegate);
        m_toRemove = true;
    }
}

void GxTouchDispatcher::removeAllDelegates()
{
    if (m_locked) {
        // Only flagged, because the arrays are being walked. The flag is handled last, so it also
        // drops additions queued in the same dispatch, even those made after this call.
        m_toRemoveAll = true;
        return;
    }
    m_standardHandlers->clear();
    m_targetedHandlers->clear();
}

// Acts at once, even during a dispatch. Both arrays are searched because a receiver can be
// registered in each of them.
void GxTouchDispatcher::forceRemoveDelegate(GxTouchDelegate* delegate)
{
    GxTouchHandler* handler = findHandler(m_standardHandlers, delegate);
    if (handler != nullptr) {
        m_standardHandlers->remove(handler, true);
    }
    handler = findHandler(m_targetedHandlers, delegate);
    if (handler != nullptr) {
        m_targetedHandlers->remove(handler, true);
    }
}

GxTouchHandler* GxTouchDispatcher::findHandler(const GxArray* handlers, const GxTouchDelegate* delegate) const
{
    if (handlers == nullptr) {
        return nullptr;
    }
    for (GxObject* object : *handlers) {
        auto* handler = static_cast<GxTouchHandler*>(object);
        if (handler->delegate() == delegate) {
            return handler;
        }
    }
    return nullptr;
}

bool GxTouchDispatcher::isRegistered(const GxTouchDelegate* delegate) const
{
    return findHandler(m_standardHandlers, delegate) != nullptr || findHandler(m_targetedHandlers, delegate) != nullptr;
}

// Counting the lower priorities gives the position because the array is already sorted. With 0, 5,
// 5 registered, a new 5 gets index 1, in front of the older equals. A receiver already in this
// array keeps its old handler and settings, and the new handler is not inserted.
void GxTouchDispatcher::insertHandlerByPriority(GxTouchHandler* handler, GxArray* handlers)
{
    uint32_t index = 0;
    for (GxObject* object : *handlers) {
        auto* registered = static_cast<GxTouchHandler*>(object);
        if (registered->delegate() == handler->delegate()) {
            return;
        }
        if (registered->priority() < handler->priority()) {
            ++index;
        }
    }
    handlers->insertAt(handler, index);
}

// ---- dispatch ----

void GxTouchDispatcher::touchesBegan(GxSet* touches, GxEvent* event)
{
    if (m_dispatchEnabled) {
        dispatchTouches(touches, event, kTouchPhaseBegan);
    }
}

void GxTouchDispatcher::touchesMoved(GxSet* touches, GxEvent* event)
{
    if (m_dispatchEnabled) {
        dispatchTouches(touches, event, kTouchPhaseMoved);
    }
}

void GxTouchDispatcher::touchesEnded(GxSet* touches, GxEvent* event)
{
    if (m_dispatchEnabled) {
        dispatchTouches(touches, event, kTouchPhaseEnded);
    } else {
        // With dispatch off the receivers hear nothing, but the finished touches must still leave
        // the claimed sets, or they would stay claimed after their end.
        releaseClaims(touches);
    }
}

void GxTouchDispatcher::touchesCancelled(GxSet* touches, GxEvent* event)
{
    if (m_dispatchEnabled) {
        dispatchTouches(touches, event, kTouchPhaseCancelled);
    } else {
        releaseClaims(touches);
    }
}

void GxTouchDispatcher::dispatchTouches(GxSet* touches, GxEvent* event, GxTouchPhase phase)
{
    if (touches == nullptr) {
        engineLog("touch: refused to dispatch a null set of touches");
        return;
    }
    // A receiver may make the director let go of this dispatcher; it lives to the end of the call.
    retain();
    // A dispatch started from inside a callback leaves the deferred changes to the outer one,
    // which still walks the handler arrays.
    const bool outermost = !m_locked;
    m_locked = true;
    const uint32_t targetedCount = m_targetedHandlers->count();
    const uint32_t standardCount = m_standardHandlers->count();
    // A copy is needed only when both kinds of receiver exist. Swallowed touches are taken out of
    // the copy, so the set being walked below and owned by the caller stays unchanged.
    GxSet* unswallowed = targetedCount > 0 && standardCount > 0 ? touches->cloneMutable() : nullptr;
    const int32_t code = m_phaseCodes[phase];

    if (targetedCount > 0) {
        for (GxObject* object : *touches) {
            auto* touch = dynamic_cast<GxTouch*>(object);
            // The dispatch stands before the test of the copy, so targeted receivers get the touch
            // even when there is no copy to remove it from.
            if (touch != nullptr && dispatchToTargeted(touch, event, code) && unswallowed != nullptr) {
                unswallowed->remove(touch);
            }
        }
    }
    GxSet* forStandard = unswallowed != nullptr ? unswallowed : touches;
    // When every touch was swallowed the standard receivers are not called with an empty set.
    if (standardCount > 0 && forStandard->count() > 0) {
        dispatchToStandard(forStandard, event, code);
    }
    gxSafeRelease(unswallowed);
    if (outermost) {
        m_locked = false;
        applyPendingChanges();
    }
    // This may drop the last reference, so no member may be used after it.
    release();
}

bool GxTouchDispatcher::dispatchToTargeted(GxTouch* touch, GxEvent* event, int32_t code)
{
    // Changes of the arrays wait for the end of the dispatch, but a forced removal from a
    // callback happens at once: each handler is held through its call and the walk goes on from
    // the handler that now follows the one called.
    uint32_t i = 0;
    while (i < m_targetedHandlers->count()) {
        auto* handler = static_cast<GxTargetedTouchHandler*>(m_targetedHandlers->at(i));
        handler->retain();
        // The offer comes first so that it is always made. A claim without swallowing counts as
        // false here, and the touch goes on to the next receiver.
        const bool swallowed = offerToTargeted(handler, touch, event, code) && handler->swallowsTouches();
        // Worked out before the release, while the handler is sure to be alive and its address
        // cannot belong to another object.
        i = nextHandlerIndex(m_targetedHandlers, i, handler);
        handler->release();
        if (swallowed) {
            return true;
        }
    }
    return false;
}

bool GxTouchDispatcher::offerToTargeted(GxTargetedTouchHandler* handler, GxTouch* touch, GxEvent* event,
                                        int32_t code)
{
    // The caller's hold on the handler keeps this set usable even if the callback removes the
    // registration.
    GxSet* claimed = handler->claimedTouches();
    GxTouchDelegate* delegate = handler->delegate();
    if (code == kTouchPhaseBegan) {
        if (!delegate->touchBegan(touch, event)) {
            return false;
        }
        claimed->add(touch);
        return true;
    }
    // Later phases go only to receivers that claimed the touch when it began. False lets the walk
    // try the next handler.
    if (!claimed->contains(touch)) {
        return false;
    }
    switch (code) {
    case kTouchPhaseMoved:
        delegate->touchMoved(touch, event);
        break;
    case kTouchPhaseEnded:
        delegate->touchEnded(touch, event);
        // Removed after the callback, so the receiver still finds the touch among its claims while
        // it handles the end.
        claimed->remove(touch);
        break;
    // Any other code is treated as a cancellation, which also ends the claim.
    default:
        delegate->touchCancelled(touch, event);
        claimed->remove(touch);
        break;
    }
    return true;
}

void GxTouchDispatcher::dispatchToStandard(GxSet* touches, GxEvent* event, int32_t code)
{
    uint32_t i = 0;
    // The count is read again on each round because a callback can force a removal. All standard
    // receivers get the same set object, so a change one makes to it reaches those after it.
    while (i < m_standardHandlers->count()) {
        auto* handler = static_cast<GxTouchHandler*>(m_standardHandlers->at(i));
        handler->retain();
        GxTouchDelegate* delegate = handler->delegate();
        switch (code) {
        case kTouchPhaseBegan:
            delegate->touchesBegan(touches, event);
            break;
        case kTouchPhaseMoved:
            delegate->touchesMoved(touches, event);
            break;
        case kTouchPhaseEnded:
            delegate->touchesEnded(touches, event);
            break;
        default:
            delegate->touchesCancelled(touches, event);
            break;
        }
        i = nextHandlerIndex(m_standardHandlers, i, handler);
        handler->release();
    }
}

// The order matters. For a receiver removed and added again with a new priority, the old handler
// has to go first; otherwise insertHandlerByPriority would find it and drop the new one.
void GxTouchDispatcher::applyPendingChanges()
{
    if (m_toRemove) {
        m_toRemove = false;
        for (uint32_t i = 0; i < m_delegatesToRemove->count; ++i) {
            forceRemoveDelegate(static_cast<GxTouchDelegate*>(m_delegatesToRemove->items[i]));
        }
        gxPointerArrayRemoveAll(m_delegatesToRemove);
    }
    if (m_toAdd) {
        m_toAdd = false;
        for (GxObject* object : *m_handlersToAdd) {
            auto* handler = static_cast<GxTouchHandler*>(object);
            // One queue holds both kinds of handler, so the handler's own type picks the array.
            const bool targeted = dynamic_cast<GxTargetedTouchHandler*>(handler) != nullptr;
            insertHandlerByPriority(handler, targeted ? m_targetedHandlers : m_standardHandlers);
        }
        m_handlersToAdd->clear();
    }
    if (m_toRemoveAll) {
        m_toRemoveAll = false;
        m_standardHandlers->clear();
        m_targetedHandlers->clear();
    }
}

// Forgets the given touches in every targeted handler without calling any receiver.
void GxTouchDispatcher::releaseClaims(const GxSet* touches)
{
    if (touches == nullptr) {
        return;
    }
    for (GxObject* object : *m_targetedHandlers) {
        GxSet* claimed = static_cast<GxTargetedTouchHandler*>(object)->claimedTouches();
        for (GxObject* touch : *touches) {
            claimed->remove(touch);
        }
    }
}

}  // namespace gx
