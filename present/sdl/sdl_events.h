// SDL's events of the window, on the program's thread, reduced to the shared window rules.
#pragma once

#include <SDL.h>

namespace pscreen {

// Handles every pending event. Caller holds the lock.
void sdl_handle_events();
// Handles one event (taken from SDL's queue by the caller). Caller holds the lock.
void sdl_handle_event(const SDL_Event& event);

}  // namespace pscreen
