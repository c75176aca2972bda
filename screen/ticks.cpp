// The millisecond clock, counted from the library's static start, which runs with the program's.
#include "screen/ticks.h"

#include <chrono>

namespace pscreen {

namespace {
const std::chrono::steady_clock::time_point program_start_time = std::chrono::steady_clock::now();
}  // namespace

uint64_t ticks_ms() {
    const auto elapsed = std::chrono::steady_clock::now() - program_start_time;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

uint64_t ticks_us() {
    const auto elapsed = std::chrono::steady_clock::now() - program_start_time;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

}  // namespace pscreen
