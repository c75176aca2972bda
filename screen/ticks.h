// The program's millisecond clock.
#pragma once

#include <cstdint>

namespace pscreen {

// Milliseconds since the library was loaded with the program, from the monotonic clock.
uint64_t ticks_ms();
// The same clock in microseconds.
uint64_t ticks_us();

}  // namespace pscreen
