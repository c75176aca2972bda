// The image the X11 window shows: shared memory where the server allows it, its placement by
// the scale rules, and the present step that fills it from the marked lines.
#pragma once

#include <cstdint>

#include "present/scale.h"
#include "present/x11/xlib.h"

namespace pscreen {

// Shared memory image of the given size when the server can attach our segment, a plain image
// otherwise; false when neither can be had.
bool x11_create_image(int32_t width, int32_t height);
void x11_destroy_image();
// Closes the connection that puts the shared image, if open.
void x11_close_put_connection();
// Places the picture in a window of the given size by the scale rules and, when its shown size
// changes, makes the image (and the page-size buffer of a scaled picture) anew; marks every line
// when anything moved. False when the image cannot be had (nothing is presented then).
bool x11_fit_picture(int32_t window_width, int32_t window_height);
// Where the scale rules place the picture in the window at its current size (the OpenGL window
// included, which has no image of its own).
PixelRect x11_picture_rect();
// Takes note of the server's report that it has finished reading the shared image.
void x11_note_completion(const XEvent& event);
// The shared window layer's present_step hook: brings the marked lines into the window.
void x11_present_step();

}  // namespace pscreen
