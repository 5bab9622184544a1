// Turns SDL's window and application events into the application's background and foreground
// transitions. On the desktop a window that is minimised or hidden is in the background, as an
// app is on a phone whose user switched away: the game then saves its state and stops drawing.
// Each transition is reported once, however many events SDL sends for it (a minimise is often
// followed by a hide, a restore by a show and an expose).
#pragma once

#include <SDL.h>

namespace gx {

class GxApplicationProtocol;

enum class GxLifecycleChange {
    kNone,
    kEnteredBackground,
    kEnteringForeground,
};

class GxSDLLifecycle {
public:
    // The transition an event makes, if any; also remembers the new state.
    GxLifecycleChange collect(const SDL_Event& event);

    bool inBackground() const { return m_inBackground; }

private:
    GxLifecycleChange enterBackground();
    GxLifecycleChange enterForeground();

    bool m_inBackground = false;
};

// Calls the application's didEnterBackground or willEnterForeground for a transition. Nothing
// happens without an application or without a transition.
void deliverLifecycleChange(GxLifecycleChange change, GxApplicationProtocol* application);

}  // namespace gx
