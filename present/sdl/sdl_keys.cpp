// SDL key events; see sdl_keys.h.
#include "present/sdl/sdl_keys.h"

#include "input/evdev_keys.h"

namespace pscreen {

namespace {

// Turns what SDL reports about a key into the terms of the key-translation model. The physical key
// is looked up by scan code in one constant table, while characters come from the layout's key
// code and the text that came with the key. No state is kept between calls, but the results build
// on each other: sdl_key_text takes modifiers in the form sdl_modifiers returns, and
// sdl_altgr_modifiers needs the characters typed and the base character to decide whether right
// Alt worked as AltGr.
struct ScanRow {
    SDL_Scancode code;
    uint8_t scan;
    // Part of the key's identity, since many codes occur twice: 0x1C is Return without the flag
    // and keypad Enter with it, 0x4B is keypad 4 without and Left with it.
    bool extended;
    // Only the keypad operators and Enter have a character here; the keypad digits and period hold
    // 0 like the other keys.
    uint8_t base;  // for the keypad, whose layout key codes carry no character
};

// SDL scan codes (USB usages) with their set-1 scan codes, E0 keys marked.
constexpr ScanRow SCAN_ROWS[] = {
    {SDL_SCANCODE_A, 0x1E, false, 0},
    {SDL_SCANCODE_B, 0x30, false, 0},
    {SDL_SCANCODE_C, 0x2E, false, 0},
    {SDL_SCANCODE_D, 0x20, false, 0},
    {SDL_SCANCODE_E, 0x12, false, 0},
    {SDL_SCANCODE_F, 0x21, false, 0},
    {SDL_SCANCODE_G, 0x22, false, 0},
    {SDL_SCANCODE_H, 0x23, false, 0},
    {SDL_SCANCODE_I, 0x17, false, 0},
    {SDL_SCANCODE_J, 0x24, false, 0},
    {SDL_SCANCODE_K, 0x25, false, 0},
    {SDL_SCANCODE_L, 0x26, false, 0},
    {SDL_SCANCODE_M, 0x32, false, 0},
    {SDL_SCANCODE_N, 0x31, false, 0},
    {SDL_SCANCODE_O, 0x18, false, 0},
    {SDL_SCANCODE_P, 0x19, false, 0},
    {SDL_SCANCODE_Q, 0x10, false, 0},
    {SDL_SCANCODE_R, 0x13, false, 0},
    {SDL_SCANCODE_S, 0x1F, false, 0},
    {SDL_SCANCODE_T, 0x14, false, 0},
    {SDL_SCANCODE_U, 0x16, false, 0},
    {SDL_SCANCODE_V, 0x2F, false, 0},
    {SDL_SCANCODE_W, 0x11, false, 0},
    {SDL_SCANCODE_X, 0x2D, false, 0},
    {SDL_SCANCODE_Y, 0x15, false, 0},
    {SDL_SCANCODE_Z, 0x2C, false, 0},
    {SDL_SCANCODE_1, 0x02, false, 0},
    {SDL_SCANCODE_2, 0x03, false, 0},
    {SDL_SCANCODE_3, 0x04, false, 0},
    {SDL_SCANCODE_4, 0x05, false, 0},
    {SDL_SCANCODE_5, 0x06, false, 0},
    {SDL_SCANCODE_6, 0x07, false, 0},
    {SDL_SCANCODE_7, 0x08, false, 0},
    {SDL_SCANCODE_8, 0x09, false, 0},
    {SDL_SCANCODE_9, 0x0A, false, 0},
    {SDL_SCANCODE_0, 0x0B, false, 0},
    {SDL_SCANCODE_RETURN, 0x1C, false, 0},
    {SDL_SCANCODE_ESCAPE, 0x01, false, 0},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, 0},
    {SDL_SCANCODE_TAB, 0x0F, false, 0},
    {SDL_SCANCODE_SPACE, 0x39, false, 0},
    {SDL_SCANCODE_MINUS, 0x0C, false, 0},
    {SDL_SCANCODE_EQUALS, 0x0D, false, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false, 0},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false, 0},
    {SDL_SCANCODE_SEMICOLON, 0x27, false, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false, 0},
    {SDL_SCANCODE_GRAVE, 0x29, false, 0},
    {SDL_SCANCODE_COMMA, 0x33, false, 0},
    {SDL_SCANCODE_PERIOD, 0x34, false, 0},
    {SDL_SCANCODE_SLASH, 0x35, false, 0},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false, 0},
    {SDL_SCANCODE_F1, 0x3B, false, 0},
    {SDL_SCANCODE_F2, 0x3C, false, 0},
    {SDL_SCANCODE_F3, 0x3D, false, 0},
    {SDL_SCANCODE_F4, 0x3E, false, 0},
    {SDL_SCANCODE_F5, 0x3F, false, 0},
    {SDL_SCANCODE_F6, 0x40, false, 0},
    {SDL_SCANCODE_F7, 0x41, false, 0},
    {SDL_SCANCODE_F8, 0x42, false, 0},
    {SDL_SCANCODE_F9, 0x43, false, 0},
    {SDL_SCANCODE_F10, 0x44, false, 0},
    {SDL_SCANCODE_F11, 0x57, false, 0},
    {SDL_SCANCODE_F12, 0x58, false, 0},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true, 0},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false, 0},
    // E1 1D 45, reported by its last byte as the native rows do.
    {SDL_SCANCODE_PAUSE, 0x45, false, 0},
    {SDL_SCANCODE_INSERT, 0x52, true, 0},
    {SDL_SCANCODE_HOME, 0x47, true, 0},
    {SDL_SCANCODE_PAGEUP, 0x49, true, 0},
    {SDL_SCANCODE_DELETE, 0x53, true, 0},
    {SDL_SCANCODE_END, 0x4F, true, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true, 0},
    {SDL_SCANCODE_RIGHT, 0x4D, true, 0},
    {SDL_SCANCODE_LEFT, 0x4B, true, 0},
    {SDL_SCANCODE_DOWN, 0x50, true, 0},
    {SDL_SCANCODE_UP, 0x48, true, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, '/'},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, '*'},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, '-'},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false, '+'},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, 13},
    {SDL_SCANCODE_KP_1, 0x4F, false, 0},
    {SDL_SCANCODE_KP_2, 0x50, false, 0},
    {SDL_SCANCODE_KP_3, 0x51, false, 0},
    {SDL_SCANCODE_KP_4, 0x4B, false, 0},
    {SDL_SCANCODE_KP_5, 0x4C, false, 0},
    {SDL_SCANCODE_KP_6, 0x4D, false, 0},
    {SDL_SCANCODE_KP_7, 0x47, false, 0},
    {SDL_SCANCODE_KP_8, 0x48, false, 0},
    {SDL_SCANCODE_KP_9, 0x49, false, 0},
    {SDL_SCANCODE_KP_0, 0x52, false, 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, 0},
    {SDL_SCANCODE_APPLICATION, 0x5D, true, 0},
    {SDL_SCANCODE_LCTRL, 0x1D, false, 0},
    {SDL_SCANCODE_LSHIFT, 0x2A, false, 0},
    {SDL_SCANCODE_LALT, 0x38, false, 0},
    {SDL_SCANCODE_LGUI, 0x5B, true, 0},
    {SDL_SCANCODE_RCTRL, 0x1D, true, 0},
    {SDL_SCANCODE_RSHIFT, 0x36, false, 0},
    {SDL_SCANCODE_RALT, 0x38, true, 0},
    {SDL_SCANCODE_RGUI, 0x5C, true, 0},
};

// Reached from sdl_key only after a table row matched. Both Alt keys give one kind, as do both
// Enter keys, so the side or place of the key has to be read from the extended flag instead.
KeyKind kind_of(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_F10: return KeyKind::f10;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return KeyKind::alt;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KeyKind::enter;
        default: return KeyKind::other;
    }
}

// Consulted by sdl_key_text last, once neither a control character nor event text has settled the
// result.
struct NamedText {
    SDL_Keycode code;
    char32_t c;
};
// Keys whose text SDL does not send as a text event.
constexpr NamedText NAMED_TEXT[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_TAB, 9}, {SDLK_BACKSPACE, 8}, {SDLK_ESCAPE, 27}};

}  // namespace

// Walks the table from the start and stops at the first match, so a scan code should have one row.
// Two SDL codes may share a PC code, as BACKSLASH and NONUSHASH do with 0x2B.
SdlKey sdl_key(SDL_Scancode code) {
    for (const ScanRow& row : SCAN_ROWS)
        if (row.code == code) return {row.scan, row.extended, row.base, kind_of(code)};
    // Value-initialised, so scan is 0; no row uses 0, which lets sdl_event_scan take it as the
    // mark of an unknown key.
    return {};
}

// Folds the extended flag into bit 8 so that one number names the key: Return stays 0x1C, keypad
// Enter becomes 0x11C.
int32_t sdl_event_scan(SDL_Scancode code) {
    // Must come before the table lookup, whose Pause row gives a plain 0x45, the same as the row
    // for Num Lock.
    if (code == SDL_SCANCODE_PAUSE) return 0x145;  // E1 1D 45: kept apart from Num Lock's 45
    const SdlKey k = sdl_key(code);
    return k.scan == 0 ? 0 : (k.extended ? 0x100 : 0) + k.scan;
}

// Keypad Enter is not handled here and gives 0; its 13 comes from the base field of its table row.
uint8_t sdl_base_char(SDL_Keycode code) {
    if (code == SDLK_RETURN) return 13;
    if (code == SDLK_TAB) return 9;
    if (code == SDLK_BACKSPACE) return 8;
    if (code == SDLK_ESCAPE) return 27;
    // Arrows, function keys and other keys without a character have SDL key codes far above 0x7E,
    // and Delete is 0x7F, so they all end here.
    if (code < 0x20 || code > 0x7E) return 0;
    // For example 'q' is 0x71 and becomes 0x51, 'Q'; sdl_altgr_modifiers relies on this upper case
    // when it compares.
    if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - ('a' - 'A'));
    return static_cast<uint8_t>(code);
}

// Shift loses its side here, while Ctrl and Alt keep theirs, because sdl_altgr_modifiers has to
// tell the right Alt from the left.
KeyModifiers sdl_modifiers(uint16_t mod) {
    KeyModifiers m = 0;
    if (mod & KMOD_SHIFT) m |= MOD_SHIFT;
    if (mod & KMOD_LCTRL) m |= MOD_LEFT_CTRL;
    if (mod & KMOD_RCTRL) m |= MOD_RIGHT_CTRL;
    if (mod & KMOD_LALT) m |= MOD_LEFT_ALT;
    if (mod & KMOD_RALT) m |= MOD_RIGHT_ALT;
    // Sets both bits whatever the real Ctrl and Alt keys do, so a layout that reports a mode
    // switch needs no later correction.
    if (mod & KMOD_MODE) m |= MOD_LEFT_CTRL | MOD_RIGHT_ALT;
    return m;
}

// Tries three sources in order: control character, event text, named key. The first that applies
// decides the result.
int sdl_key_text(SDL_Keycode code, KeyModifiers modifiers, const char* text, char32_t* chars, int max) {
    if (!chars || max <= 0) return 0;
    // A control character, as the desktop's text of a key typed with Ctrl.
    if ((modifiers & MOD_CTRL) && !(modifiers & MOD_ALT) && code >= 0x40 && code <= 0x7A) {
        // Ctrl+C arrives as 0x63, becomes 0x43 and is stored as 3; Ctrl+[ is 0x5B and is stored as
        // 27. The backquote, 0x60, lies inside the outer range but above '_', so it falls through
        // to the text.
        const char32_t upper = code >= 'a' ? static_cast<char32_t>(code - ('a' - 'A')) : static_cast<char32_t>(code);
        if (upper <= '_') {
            // Ctrl+@ stores character 0, so callers must go by the returned count and not look for
            // a terminating zero.
            chars[0] = upper & 0x1F;
            return 1;
        }
    }
    // Also reached with Ctrl and Alt held together, which is how AltGr looks, so that its
    // characters come through as typed.
    if (text && *text) {
        // Stops at the terminator or after 32 bytes, the size of the text array in SDL's text
        // input event.
        int length = 0;
        while (length < 32 && text[length]) ++length;
        // The decoder's count is final, even if it is 0; the named keys are not tried after text
        // was present.
        return decode_utf8(text, length, chars, max);
    }
    for (const NamedText& named : NAMED_TEXT)
        if (named.code == code) {
            chars[0] = named.c;
            return 1;
        }
    return 0;
}

KeyModifiers sdl_altgr_modifiers(KeyModifiers modifiers, uint8_t base, const char32_t* chars, int count) {
    // With no character or several there is nothing to compare with one base character, so the
    // modifiers stay as they are.
    if (!(modifiers & MOD_RIGHT_ALT) || (modifiers & MOD_LEFT_ALT) || count != 1) return modifiers;
    const char32_t c = chars[0];
    // The base character of a letter is upper case, so a typed 'q' must be raised before it is
    // compared with 'Q'.
    const char32_t upper = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    // Right Alt with Q typing 'q' matches the base and stays plain Alt; typing '@' differs, and
    // left Ctrl is added.
    if (upper == base) return modifiers;
    return modifiers | MOD_LEFT_CTRL;
}

}  // namespace pscreen
