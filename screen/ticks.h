// The program's millisecond clock.
#pragma once

#include <cstdint>

namespace pscreen {

// Milliseconds since the library was loaded with the program, from the monotonic clock.
uint64_t ticks_ms();

}  // namespace pscreen
