// The X11 window: its creation, placement and end, and the window hooks of the "X11" row.
#pragma once

#include <cstdint>

namespace pscreen {

// Creates, titles and places the window with x11's visual, runs before_showing (if any) once the
// window's size is known, then shows it with its input context; false on failure (whatever
// exists is destroyed by x11_close_window).
bool x11_open_window(bool (*before_showing)());
// Destroys the window and its input context; harmless when they do not exist.
void x11_close_window();

// The driver row's drawable_size: the window's inside as the server last reported it.
void x11_drawable_size(int32_t* width, int32_t* height);

// Hooks of the shared window layer (present/x11/x11_driver.cpp holds the row).
int32_t x11_window_start();
void x11_window_stop();
void x11_window_paint();
// Carries out the program's pointer, cursor and title requests on the window (the shared layer's
// apply_requests hook; the OpenGL back end calls it on the program's thread).
void x11_apply_requests();

}  // namespace pscreen
