// The program's key and delay entry points: the graphics versions while a screen is open, the
// console versions otherwise. The ring they read is screen/key_ring.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Declared there first, so the definitions of the public operations get C linkage and are exported.
#include "pscreen/keys.h"
#include "screen/key_ring.h"

// Pushes the keys typed at the terminal since the last call, if standard input is one: the
// headless back end's take_keys.
void take_typed_keys();

// 1 when a code is pending; takes nothing.
int32_t key_hit();
// Waits for a non-zero code, checking every 20 ms; 0 at once when no screen is open.
KeyCode key_wait();
// The next key as 0, 1 or 2 bytes (255, S for extended keys); never waits.
std::string key_poll_text();
// Sleeps ms; waits of 100 ms or more, and -1, end at a check that finds a new key.
void pause_ms(int32_t ms);

// Three-way comparison of byte strings as unsigned bytes, shorter first on a tie: -1, 0 or 1.
int32_t string_compare(std::string_view a, std::string_view b);
