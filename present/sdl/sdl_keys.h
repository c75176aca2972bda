// SDL key events reduced to the key-translation model: the PC set-1 scan code of an SDL scan code
// (the USB usage of the physical key), the base character from the layout's key code, and the
// characters a key typed, by the same desktop conventions as the native window systems.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "input/key_translate.h"

namespace pscreen {

struct SdlKey {
    uint8_t scan;   // PC set-1 scan code without the E0 prefix; 0 for a key the PC keyboard lacks
    bool extended;  // sent with the E0 prefix
    uint8_t base;   // the key's own character where the layout does not decide it (keypad), else 0
    KeyKind kind;
};

// The PC key of an SDL scan code; all zero for a key the PC keyboard lacks or a value out of range.
SdlKey sdl_key(SDL_Scancode code);

// The scan code of a key event: the set-1 code, 0x100 + code for E0 keys, 0x145 for Pause; 0 for
// a key the PC keyboard lacks.
int32_t sdl_event_scan(SDL_Scancode code);

// The base character of a key from the layout's key code for it (SDL_GetKeyFromScancode): a
// printable ASCII character (letters upper-cased), or 8, 9, 13, 27 for Backspace, Tab, Enter and
// Escape; 0 otherwise.
uint8_t sdl_base_char(SDL_Keycode code);

// The key modifiers of SDL's modifier state; the mode-switch key counts as AltGr (Ctrl with the
// right Alt), as the PC reports it.
KeyModifiers sdl_modifiers(uint16_t mod);

// The characters a key typed: with Ctrl held (Alt not) a letter or one of @[\]^_ types its
// control character; else text (UTF-8 of the text event that followed the key, or null) stands
// for itself, and without it Enter, Tab, Backspace and Escape type 13, 9, 8 and 27. Returns the
// count stored (at most max).
int sdl_key_text(SDL_Keycode code, KeyModifiers modifiers, const char* text, char32_t* chars, int max);

// The right Alt key acted as AltGr: held without the left Alt, it made the key type a character
// other than the key's base character. The modifiers then say so as the PC does (Ctrl with the
// right Alt); otherwise they are returned unchanged.
KeyModifiers sdl_altgr_modifiers(KeyModifiers modifiers, uint8_t base, const char32_t* chars, int count);

}  // namespace pscreen
