// The rows of the Linux back ends.
#pragma once

#include "screen/presentation.h"

extern const PresentationDriver X11_DRIVER;
extern const PresentationDriver OPENGL_DRIVER;

// The display's modes (RandR) as width << 16 | height, largest first, each size once; every depth
// the converters show (8, 15, 16, 24, 32) fits each of them. Null with count 0 for other depths or
// without a display. Through a connection of its own, so any thread may ask.
int32_t* x11_list_modes(int32_t depth, int32_t* count);
