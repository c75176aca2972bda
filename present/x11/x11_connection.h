// The window thread's connection to the X server and what it reads of the display once.
#pragma once

#include <cstdint>

#include "present/x11/xlib.h"

namespace pscreen {

// Opens the window thread's connection and reads what stays the same for it; false when the
// display cannot be reached. display_bits is 0 when no converter serves the default visual.
bool x11_open_connection();
// Closes the connection, if open; the last act of the thread that owned it.
void x11_close_connection();
// Whether an EWMH window manager runs on the connection's display.
bool x11_window_manager_present();
// The modifier bit that ISO_Level3_Shift (AltGr) sets, Mod5 when no key has it.
unsigned int level3_modifier(Display* display);

}  // namespace pscreen
