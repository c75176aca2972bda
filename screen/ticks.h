// The program's millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds since the library was loaded with the program, from the monotonic clock.
uint64_t ticks_ms();
