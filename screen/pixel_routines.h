// Per-depth pixel routines and the byte fill and copy, chosen once per open.
#pragma once

#include "screen/graphics_context.h"

namespace pscreen {

// The routines for a normalised depth (1, 2, 4, 8, 16 or 32) that write in a PSCREEN_PUT_* mode
// from copy to not (not stores like copy: its callers invert the colour); depths up to 8 share the
// byte ones.
PixelRoutines pixel_routines_for_depth(int32_t depth, int32_t mode = 0);

// Chooses mem_fill / mem_copy for this processor; returns whether it has packed instructions.
bool choose_memory_routines();

}  // namespace pscreen
