// Presenting through the X Present extension: its reports of the vertical blank as the clock of the
// update thread, and (SCREEN_X11_PRESENT=pixmap) the window's image handed to the server for the
// next vertical blank.
#pragma once

#include <cstdint>

#include "present/x11/xlib.h"

namespace pscreen {

// Finds whether the connection's server has the extension (and SCREEN_X11_PRESENT allows it).
void x11_present_probe(Display* d);
// Asks for the completion reports of the window just created.
void x11_present_select(Window window);
// The pixmap presented, of the image's size; false when it cannot be had or frames are not presented
// as pixmaps (then the image is put into the window directly).
bool x11_present_make_pixmap(int32_t width, int32_t height);
void x11_present_free_pixmap();
// Notes a changed rectangle of the pixmap for the next presentation, which copies only those (all
// of it without XFixes, or after the window was cleared).
void x11_present_note_change(int32_t x, int32_t y, int32_t width, int32_t height);
// Hands the pixmap, placed at the picture's corner, to the server for the next vertical blank.
void x11_present_pixmap();
// A frame was put into the window with the extension's clock: shown from now on, and followed by
// the next only in the next refresh.
void x11_present_put();
// Takes a completion report of the extension; false for any other event.
bool x11_present_event(XEvent& event);
// The window layer's display_wait_ms hook: 0 when the display can take a frame now, else how long
// the update thread may wait for it.
int32_t x11_display_wait_ms();

}  // namespace pscreen
