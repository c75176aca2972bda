// The captured pointer of the X11 window: a grab confining the pointer to the window with the
// cursor blank, its motion from XInput2's raw events (unbounded, unaccelerated), or, where the
// server lacks XInput2, from warping the pointer back to the window's centre after each motion.
#pragma once

#include "present/x11/xlib.h"

namespace pscreen {

// Asks the server for XInput2 once the connection is open; without it the capture warps.
void x11_capture_setup(Display* display);
// Grabs or lets go as the capture request and the focus say (apply_requests, lock held).
void x11_apply_capture();
// A new window: a capture in force is to be taken again on it.
void x11_capture_window_changed();
// Takes an XInput2 raw motion event; true when the event was one (it belongs to no window).
bool x11_capture_event(XEvent& event);
// A pointer motion to window position x, y: while the capture warps, its distance from the
// centre is motion and the pointer goes back. True when the motion was the capture's.
bool x11_capture_motion(int x, int y);

}  // namespace pscreen
