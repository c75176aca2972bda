// Key facts of Linux key events (X11 and Wayland) reduced to the key-translation model: PC scan
// codes from evdev codes and characters from keysyms. Kept free of window-system headers.
#pragma once

#include <cstdint>

#include "input/key_translate.h"

namespace pscreen {

struct ScanInfo {
    uint8_t scan;   // PC set-1 scan code without the E0 prefix; 0 when the key has none
    bool extended;  // sent with the E0 prefix
};

// The set-1 scan code of a Linux evdev code (X key code − 8).
ScanInfo scan_from_evdev(int evdev);

// The scan code of a key event for an evdev code: the set-1 code, 0x100 + code for E0 keys, 0x145
// for Pause; 0 for a key without one.
int32_t event_scan_from_evdev(int evdev);

// The character a keysym stands for in Latin-1, the TTY control keys included (BackSpace 8,
// Tab 9, Return 13, Escape 27); 0 for keysyms without one.
uint8_t keysym_char(uint32_t keysym);

// The base character of a key from its first-level keysym: keysym_char with a..z upper-cased.
uint8_t keysym_base_char(uint32_t keysym);

// Decodes UTF-8 text into code points, at most max of them; returns how many were stored.
// Malformed bytes come out as U+FFFD.
int decode_utf8(const char* text, int length, char32_t* out, int max);

// What the translation needs to know of a key, from its first-level keysym: F10, an Alt key
// (AltGr included), an Enter key, or any other.
KeyKind keysym_kind(uint32_t first_level_keysym);

// Applies the desktop convention to the text a key typed, in place: Delete types nothing (the
// keysym's text is DEL), Shift+Tab types a tab (its keysym has no text). Returns the new count.
int desktop_key_text(uint32_t keysym, char32_t* chars, int count, int max);

}  // namespace pscreen
