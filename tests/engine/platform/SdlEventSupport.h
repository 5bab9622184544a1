// SDL events as the window system would queue them, for the tests of what the engine makes of them.
#pragma once

#include <SDL.h>

namespace gx::test {

// A window event of this kind (shown, hidden, focus lost...).
inline SDL_Event windowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

}  // namespace gx::test
