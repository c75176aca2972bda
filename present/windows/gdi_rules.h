// The GDI back end's decisions that depend on numbers only.
#pragma once

#include <cstdint>

// marked_span, shared by every presenting side.
#include "screen/presentation.h"

namespace pscreen {

// Row length in bytes of a device-independent bitmap row holding pitch bytes: the desktop reads
// bitmap rows in whole 32-bit words.
int32_t bitmap_row_bytes(int32_t pitch);

}  // namespace pscreen
