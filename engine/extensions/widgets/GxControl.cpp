/*
 * Keeps the flags of a touchable layer and a table from event bit to the handlers to call.
 * addHandler and removeHandler split a mask into single bits and edit the array of each, and
 * fireEvents calls from a copy of such an array, so handlers may edit the table while they run.
 * The flag setters store their value and then call refreshLayout, where a subclass redraws. Until
 * init has made the table, adding, removing and firing do nothing.
 */
#include "engine/extensions/widgets/GxControl.h"

#include <algorithm>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/widgets/GxInvocation.h"

namespace gx::extension {

namespace {

constexpr int32_t kControlTouchPriority = 1;

// Calls step with each event bit set in the mask, bit 0 first.
template <class Step>
void forEachEventBit(uint32_t events, Step step)
{
    for (uint32_t bit = 0; bit < kControlEventBitCount; ++bit) {
        // A mask of 5 gives 1 and then 4, so a step receives one event and not the whole mask.
        const uint32_t event = 1u << bit;
        if ((events & event) != 0) {
            step(event);
        }
    }
}

bool invocationMatches(const GxInvocation* invocation, GxObject* target, GxControlSelector action)
{
    // A null target or action acts as a wildcard, so a target alone matches all its actions.
    return (target == nullptr || invocation->target() == target) &&
           (action == nullptr || invocation->action() == action);
}

}  // namespace

GxControl::~GxControl()
{
    gxSafeRelease(m_dispatchTable);
}

bool GxControl::init()
{
    if (!GxLayerRGBA::init()) {
        return false;
    }
    m_state = kControlStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(kControlTouchPriority);
    gxReplaceRetained(&m_dispatchTable, GxDictionary::create());
    return true;
}

void GxControl::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // The state is set before refreshLayout, because a subclass picks what it shows by the state.
    m_state = enabled ? kControlStateNormal : kControlStateDisabled;
    refreshLayout();
}

void GxControl::setSelected(bool selected)
{
    m_selected = selected;
    refreshLayout();
}

void GxControl::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    refreshLayout();
}

void GxControl::refreshLayout()
{
}

void GxControl::setOpacityModifiesColor(bool modifies)
{
    m_opacityModifiesColor = modifies;
    GxArray* children = getChildren();
    if (children == nullptr) {
        return;
    }
    for (GxObject* child : *children) {
        if (auto* rgba = dynamic_cast<GxRGBAProtocol*>(child)) {
            rgba->setOpacityModifiesColor(modifies);
        }
    }
}

GxArray* GxControl::handlersFor(uint32_t event)
{
    const auto key = static_cast<int32_t>(event);
    // The unchecked cast holds because the table is private and this method is the only one that
    // puts entries in it, always arrays.
    auto* handlers = static_cast<GxArray*>(m_dispatchTable->lookupInt(key));
    if (handlers == nullptr) {
        handlers = GxArray::createReserved(1);
        m_dispatchTable->putInt(handlers, key);
    }
    return handlers;
}

void GxControl::addHandler(GxObject* target, GxControlSelector action, uint32_t events)
{
    if (m_dispatchTable == nullptr) {
        return;
    }
    forEachEventBit(events, [&](uint32_t event) {
        // Each bit gets an invocation of its own, so a handler added for two events can later be
        // removed from one and stay on the other.
        handlersFor(event)->append(GxInvocation::create(target, action, static_cast<GxControlEvent>(event)));
    });
}

void GxControl::removeHandler(GxObject* target, GxControlSelector action, uint32_t events)
{
    if (m_dispatchTable == nullptr) {
        return;
    }
    forEachEventBit(events, [&](uint32_t event) {
        GxArray* handlers = handlersFor(event);
        if (target == nullptr && action == nullptr) {
            handlers->clear();
            return;
        }
        // Backwards, so that removing one never skips the next.
        for (uint32_t i = handlers->count(); i > 0; --i) {
            if (invocationMatches(static_cast<GxInvocation*>(handlers->at(i - 1)), target, action)) {
                handlers->removeAt(i - 1, true);
            }
        }
    });
}

void GxControl::fireEvents(uint32_t events)
{
    if (m_dispatchTable == nullptr) {
        return;
    }
    // A handler may release the control's last owner.
    retain();
    forEachEventBit(events, [&](uint32_t event) {
        GxArray* handlers = handlersFor(event);
        if (handlers->count() == 0) {
            return;
        }
        // The handlers as they were when the event fired; each is held for its call and skipped
        // once an earlier handler has removed it.
        GxArray* firing = GxArray::createReserved(handlers->count());
        for (GxObject* invocation : *handlers) {
            firing->append(invocation);
        }
        // The loop runs over the copy while the check reads the live array: an invocation added
        // meanwhile is missing from the copy and waits for the next firing.
        for (GxObject* invocation : *firing) {
            if (handlersFor(event)->contains(invocation)) {
                static_cast<GxInvocation*>(invocation)->call(this);
            }
        }
    });
    // This may destroy the control, so nothing after it may touch a member.
    release();
}

GxPoint GxControl::locationOfTouch(GxTouch* touch)
{
    return worldToLocal(touch->location());
}

bool GxControl::containsTouch(GxTouch* touch)
{
    GxPoint location = touch->location();
    if (GxNode* parent = getParent()) {
        // The bounding box is in the parent's space, so the touch must be converted to that space
        // and not to the control's own.
        location = parent->worldToLocal(location);
    }
    return getBoundingBox().containsPoint(location);
}

bool GxControl::hasVisibleParents() const
{
    for (GxNode* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) {
            return false;
        }
    }
    return true;
}

void GxControl::addToTouchDispatcher()
{
    if (GxTouchDispatcher* dispatcher = GxDirector::getInstance()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

GxRect rectUnion(const GxRect& a, const GxRect& b)
{
    const float left = std::min(a.minX(), b.minX());
    const float bottom = std::min(a.minY(), b.minY());
    const float right = std::max(a.maxX(), b.maxX());
    const float top = std::max(a.maxY(), b.maxY());
    // Spans 0 to 10 and 5 to 25 give left 0 and width 25; a gap between the rectangles is covered
    // too.
    return GxRect(left, bottom, right - left, top - bottom);
}

}  // namespace gx::extension
