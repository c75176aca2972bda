// Keys typed at a text terminal, decoded from the bytes the terminal sends into key codes: UTF-8
// characters as code page 437, cursor, editing and function keys (VT100/xterm and Linux console
// sequences, with xterm's modifier parameter) as the extended codes a window would queue for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/key_queue.h"

namespace pscreen {

struct TerminalKey {
    KeyCode code;  // 0 when the bytes hold no key (an unknown sequence, swallowed whole)
    size_t used;   // bytes the key spans; 0 when the bytes end inside a key and more may follow
};

// Decodes the first key of bytes[0..n). With complete set no more bytes are coming, so a key cut
// short decodes as what it begins with (a lone Escape, a '?' for a partial UTF-8 character).
// Enter (CR or LF) gives 13 and the terminal's Backspace (DEL) 8, as a PC keyboard does.
TerminalKey terminal_key_decode(const uint8_t* bytes, size_t n, bool complete);

}  // namespace pscreen
