// GxControl is the base of touchable widgets: a layer with a control state, enabled, selected and
// highlighted flags, and a dispatch table that maps each control event to the handlers registered
// for it. The control button derives from it and sends the events as it follows a touch; scene
// files register the screens' handlers on it. A subclass turns touch on and lays itself out in
// refreshLayout whenever a flag changes.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/extensions/widgets/GxControlEvent.h"
#include "engine/render/layers/GxLayerRGBA.h"

namespace gx {
class GxArray;
class GxDictionary;
class GxTouch;
}  // namespace gx

namespace gx::extension {

class GxControl : public GxLayerRGBA {
public:
    // Creation (through a subclass's factory)
    GxControl() = default;
    ~GxControl() override;
    // The layer's init, then state Normal, enabled, not selected, not highlighted (through the
    // virtual setters, so a subclass's overrides run), touch priority 1 and an empty dispatch
    // table. Touch stays off: the subclass turns it on.
    bool init() override;

    // State and flags
    virtual GxControlState state() const { return m_state; }
    // The state becomes Normal when enabling and Disabled when disabling, even while highlighted.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_selected; }
    // Leaves the state alone; subclasses that show highlighting set it themselves.
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_highlighted; }
    // Called after every flag change; nothing here.
    virtual void refreshLayout();
    // Also passed to every child that has the colour interface.
    void setOpacityModifiesColor(bool modifies) override;
    bool getOpacityModifiesColor() const override { return m_opacityModifiesColor; }

    // Handlers
    // Calls the handlers of every event bit set in the mask, bit 0 first, each event's handlers in
    // the order they were added. A handler may add or remove handlers: one added runs from the
    // next firing on, one removed is not called any more, not even later in the same firing.
    virtual void fireEvents(uint32_t events);
    // One invocation per event bit of the mask; adding the same pair twice calls it twice.
    virtual void addHandler(GxObject* target, GxControlSelector action, uint32_t events);
    // For each event bit of the mask: with neither target nor action, every handler of the event;
    // otherwise every handler whose target (when one is given) and action (when one is given)
    // match.
    virtual void removeHandler(GxObject* target, GxControlSelector action, uint32_t events);

    // Touches
    // The touch's location in the control's own space.
    virtual GxPoint locationOfTouch(GxTouch* touch);
    // The touch's location, in the parent's space, lies in the bounding box (edges included).
    virtual bool containsTouch(GxTouch* touch);
    // Every ancestor is visible; true without a parent.
    bool hasVisibleParents() const;
    // A targeted, swallowing registration at the control's touch priority.
    void addToTouchDispatcher() override;

protected:
    // For subclasses that show their highlight as a state.
    void setState(GxControlState state) { m_state = state; }

private:
    // The handlers of one event bit; made (empty) the first time the event is looked up.
    GxArray* handlersFor(uint32_t event);

    bool m_opacityModifiesColor = false;
    GxControlState m_state = kControlStateNormal;
    bool m_enabled = false;
    bool m_selected = false;
    bool m_highlighted = false;
    // Event bit -> GxArray of GxInvocation.
    GxDictionary* m_dispatchTable = nullptr;
};

// The smallest rectangle holding both.
GxRect rectUnion(const GxRect& a, const GxRect& b);

}  // namespace gx::extension
