// The X server's screen saver, held off while a window is shown.
#pragma once

#include <cstdint>

#include "present/x11/xlib.h"

namespace pscreen {

// Keeps the screen saver off for as long as the connection stays open, without writing the server's
// saver settings: the server lifts the hold itself when the connection closes, however that happens.
void x11_saver_hold(Display* display);
// Without the suspend, resets the server's idle timer when due; called every present step.
void x11_saver_tick(Display* display);
// timeout_ms cut so that a wait ends by the next due reset (at least 1 ms).
int32_t x11_saver_wait_limit(int32_t timeout_ms);

}  // namespace pscreen
