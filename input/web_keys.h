// Key facts of browser key events reduced to the key-translation model: the PC scan code, the base
// character and the kind of a key from its KeyboardEvent.code, and the characters a key typed from
// its KeyboardEvent.key, by the same desktop conventions as the Linux window systems. Kept free of
// any browser interface, so the native unit tests hold the tables too.
#pragma once

#include <cstdint>

#include "input/key_translate.h"

namespace pscreen {

struct BrowserKey {
    uint8_t scan;   // PC set-1 scan code without the E0 prefix; 0 for a key the PC keyboard lacks
    bool extended;  // sent with the E0 prefix
    uint8_t base;   // the character of the key with no modifier on a US keyboard (letters upper case), else 0
    KeyKind kind;
};

// The key a KeyboardEvent.code names ("KeyA", "ArrowUp", "NumpadEnter"); all zero for an unknown
// or null name.
BrowserKey browser_key(const char* code);

// The scan code of a key event for a KeyboardEvent.code: the set-1 code, 0x100 + code for E0
// keys, 0x145 for Pause; 0 for an unknown or null name.
int32_t browser_event_scan(const char* code);

// The characters a key typed, from its KeyboardEvent.key (UTF-8) and the modifiers held: a single
// character stands for itself, with Ctrl held a letter or one of @[\]^_ becomes its control
// character; the names Enter, Tab, Backspace and Escape type 13, 9, 8 and 27; every other name
// ("Dead", "ArrowUp", "Delete") types nothing. Returns the count stored (at most max).
int browser_key_text(const char* key, KeyModifiers modifiers, char32_t* chars, int max);

// A key-down of the page, reduced and delivered as deliver_key_press does for the desktop: the
// caller holds the presentation lock. True when it is a switch request (Alt+Enter while active).
bool deliver_browser_key(const char* code, const char* key, KeyModifiers modifiers, bool repeat, bool active);

}  // namespace pscreen
