// The display's modes and refresh rate, as RandR tells them.
#pragma once

#include <cstdint>

#include "present/x11/xlib.h"

namespace pscreen {

// The display's modes (RandR) as width << 16 | height, largest first, each size once; every depth
// the converters show (8, 15, 16, 24, 32) fits each of them. Null with count 0 for other depths or
// without a display. Through a connection of its own, so any thread may ask.
int32_t* x11_list_modes(int32_t depth, int32_t* count);
// The refresh rate in Hz of the mode RandR shows the screen in (the primary output's, else the
// first lit one's); 0 when RandR tells none. On the thread that owns the connection d.
int32_t x11_refresh_rate(Display* d);

}  // namespace pscreen
