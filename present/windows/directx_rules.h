// The DirectX back end's decisions that depend on numbers only: display format and mode search.
#pragma once

#include <cstdint>

#include "present/display_format.h"

namespace pscreen {

// The other depth the display-mode search tries for depth (15 and 16, 24 and 32), or 0.
int32_t twin_depth(int32_t depth);
// The next taller display-mode height the search tries after height, or 0 when none is left.
int32_t next_mode_height(int32_t height);

}  // namespace pscreen
