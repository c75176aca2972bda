// The scan code a key code most likely came from, for key events where only the code is known
// (the keys typed at a terminal): the key of a US keyboard that types the character, or the key
// whose extended code it is, the grey cursor keys before the keypad's.
#pragma once

#include <cstdint>

#include "screen/presentation.h"

namespace pscreen {

// The event scan code (0x100 + code for E0 keys) of a key code; 0 when no key gives it.
int32_t scan_of_key_code(KeyCode code);

}  // namespace pscreen
