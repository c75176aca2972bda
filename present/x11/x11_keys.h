// Key facts of X key events reduced to the key-translation model: PC scan codes from evdev codes
// and characters from keysyms. Kept free of X headers.
#pragma once

#include <cstdint>

struct ScanInfo {
    uint8_t scan;   // PC set-1 scan code without the E0 prefix; 0 when the key has none
    bool extended;  // sent with the E0 prefix
};

// The set-1 scan code of a Linux evdev code (X key code − 8).
ScanInfo scan_from_evdev(int evdev);

// The character a keysym stands for in Latin-1, the TTY control keys included (BackSpace 8,
// Tab 9, Return 13, Escape 27); 0 for keysyms without one.
uint8_t keysym_char(uint32_t keysym);

// The base character of a key from its first-level keysym: keysym_char with a..z upper-cased.
uint8_t keysym_base_char(uint32_t keysym);

// Decodes UTF-8 text into code points, at most max of them; returns how many were stored.
// Malformed bytes come out as U+FFFD.
int decode_utf8(const char* text, int length, char32_t* out, int max);
