// The delay rules shared by the graphics and console delays.
#pragma once

#include <cstdint>

// -1 waits for key_came, 100 ms or more checks it every 50 ms while more than 50 ms remain, 1..99
// only sleeps, the rest returns at once.
void pause_watching(int32_t ms, bool (*key_came)());
