/*
 * Reduces SDL's stream of events to one report per change of state. collect sorts an event into
 * background, foreground or neither, and the two enter functions compare that with m_inBackground,
 * the one piece of state, so that repeats yield kNone. Calling the application's handler is a
 * separate step, which takes the transition that collect returned.
 */
#include "engine/platform/app/GxSDLLifecycle.h"

#include "engine/platform/app/GxApplicationProtocol.h"

namespace gx {

GxLifecycleChange GxSDLLifecycle::collect(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_APP_DIDENTERBACKGROUND:
        return enterBackground();
    case SDL_APP_WILLENTERFOREGROUND:
        return enterForeground();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return enterBackground();
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            return enterForeground();
        default:
            return GxLifecycleChange::kNone;
        }
    default:
        return GxLifecycleChange::kNone;
    }
}

GxLifecycleChange GxSDLLifecycle::enterBackground()
{
    // When a hide follows a minimise, the minimise has already set the flag and the hide stops
    // here.
    if (m_inBackground) {
        return GxLifecycleChange::kNone;
    }
    m_inBackground = true;
    return GxLifecycleChange::kEnteredBackground;
}

GxLifecycleChange GxSDLLifecycle::enterForeground()
{
    // The flag starts out false, so the shown event of a newly opened window reports nothing.
    if (!m_inBackground) {
        return GxLifecycleChange::kNone;
    }
    m_inBackground = false;
    return GxLifecycleChange::kEnteringForeground;
}

void deliverLifecycleChange(GxLifecycleChange change, GxApplicationProtocol* application)
{
    if (application == nullptr) {
        return;
    }
    switch (change) {
    case GxLifecycleChange::kEnteredBackground:
        application->didEnterBackground();
        break;
    case GxLifecycleChange::kEnteringForeground:
        application->willEnterForeground();
        break;
    case GxLifecycleChange::kNone:
        break;
    }
}

}  // namespace gx
