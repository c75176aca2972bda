// A key press of a window system that delivers a key and its text together (X11, Wayland), taken
// apart the way the translation rules expect: the key-down first, then its characters.
#pragma once

#include "input/key_translate.h"

namespace pscreen {

// Delivers a reduced key press. The key-down is a system one when Alt is held without Ctrl, or
// for F10; the characters (Unicode) are queued after it unless they were typed with Alt held and
// Ctrl not. Returns true when the press is a switch request (Alt+Enter while active), which
// queues nothing and is for the window layer to carry out.
bool deliver_key_press(const KeyDownEvent& down, const char32_t* chars, int count, bool active);

}  // namespace pscreen
