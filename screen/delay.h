// The delay rules shared by the graphics and console delays.
#pragma once

#include <cstdint>

namespace pscreen {

// -1 waits for key_came, 100 ms or more checks it every 50 ms while more than 50 ms remain, 1..99
// only sleeps, the rest returns at once. Each sleep goes through sleep_ms where given (a host that
// takes its turns meanwhile), else it is a plain sleep.
void pause_watching(int32_t ms, bool (*key_came)(), void (*sleep_ms)(int32_t ms) = nullptr);

// Sleeps ms milliseconds in all on the steady clock, whatever keys come, in slices of at most
// 50 ms through sleep_ms (a host takes its turns between them); ms <= 0 returns at once.
void pause_exactly(int32_t ms, void (*sleep_ms)(int32_t ms));

// When the next refresh of a display at rate Hz (1 to 1000; others count as 60) comes after now,
// in nanoseconds of the same clock: refreshes fall on the clock's multiples of 1/rate s, so waits
// one after another keep the rate exactly, however long each sleep overshoots.
int64_t next_refresh_ns(int64_t now_ns, int32_t rate);
// Sleeps until the next refresh of a display at rate Hz (as next_refresh_ns, on the steady clock).
void sleep_until_next_refresh(int32_t rate);

}  // namespace pscreen
