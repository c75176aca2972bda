// The SDL window: made and unmade on the program's thread, its surface and the picture's place in
// it, full screen, and the program's pointer, cursor and title requests.
#pragma once

#include <cstdint>

#include "present/scale.h"

namespace pscreen {

// Makes the window of the window state's size, title and shape (with an OpenGL context current on
// it for an OpenGL screen); false, with the reason given to start_failure, when SDL cannot.
bool sdl_open_window();
// Destroys the window and its context; harmless when there is none.
void sdl_close_window();
// Plans the window's size and place again once the window manager's frame around it is known, so
// that the whole frame lies in the work area, centred; once per window, never in full screen.
void sdl_place_with_frame();
// Takes the window surface anew (after a start or a resize): fills it black, places the picture,
// prepares the scaling and marks every line. False when SDL has no surface for the window.
bool sdl_fit_surface();
// Alt+Enter or a maximise: full screen and back, unless the screen was opened without switching
// or the window lacks the focus.
void sdl_switch();
// The picture's place in the window's pixels (the surface's, or the OpenGL drawable's).
PixelRect sdl_picture_rect();
// A window position in SDL's window coordinates as a pixel of the surface or drawable.
void sdl_window_to_pixels(int32_t x, int32_t y, int32_t* px, int32_t* py);
// Takes or lets go the pointer as the capture request and the focus say.
void sdl_apply_capture();
// Carries out the pointer, capture, cursor and title requests of the window state.
void sdl_apply_requests();

}  // namespace pscreen
