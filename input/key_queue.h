// The program's key and delay entry points: the graphics versions while a screen is open, the
// console versions otherwise. The ring they read is screen/key_ring.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Declared there first, so the definitions of the public operations get C linkage and are exported.
#include "pscreen/keys.h"
#include "screen/key_ring.h"

namespace pscreen {

// Pushes the keys typed at the terminal since the last call, if standard input is one: the
// headless back end's take_keys.
void take_typed_keys();

// The next key as 0, 1 or 2 bytes (255, S for extended keys); never waits.
std::string key_poll_text();

// Three-way comparison of byte strings as unsigned bytes, shorter first on a tie: -1, 0 or 1.
int32_t string_compare(std::string_view a, std::string_view b);

}  // namespace pscreen
