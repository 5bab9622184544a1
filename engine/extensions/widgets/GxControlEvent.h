// The vocabulary of touchable controls: the states a control shows, the events it sends as it
// follows a touch, and the member-function type of the handlers that receive those events. The
// control button sends the events; scene files bind their handlers to the screens that load them.
#pragma once

#include <cstdint>

namespace gx {
class GxObject;
}

namespace gx::extension {

// The only states the system sets; selection has its own flag and never enters the state.
enum GxControlState : uint32_t {
    kControlStateNormal = 1,
    kControlStateHighlighted = 2,
    kControlStateDisabled = 4,
};

// One bit per event; masks combine them.
enum GxControlEvent : uint32_t {
    // A touch begins on the control.
    kControlEventPressed = 1,
    // The touch moves while inside and highlighted.
    kControlEventMovedInside = 2,
    // The touch moves while outside and not highlighted.
    kControlEventMovedOutside = 4,
    // The touch moves back inside.
    kControlEventEntered = 8,
    // The touch moves outside.
    kControlEventExited = 16,
    kControlEventReleasedInside = 32,
    kControlEventReleasedOutside = 64,
    kControlEventCancelled = 128,
    // Accepted in masks and dispatched like the others; the system never sends it.
    kControlEventReserved = 256,
};

// Events are handled bit by bit, from bit 0 (Pressed) up to this count.
constexpr uint32_t kControlEventBitCount = 9;

// A handler: a member function of the target taking the sender and the event. Null means none.
using GxControlSelector = void (GxObject::*)(GxObject* sender, GxControlEvent event);

}  // namespace gx::extension
