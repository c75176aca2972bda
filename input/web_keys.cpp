// Browser key events; see web_keys.h.
#include "input/web_keys.h"

#include <cstring>

#include "input/evdev_keys.h"
#include "input/key_press.h"

namespace pscreen {

namespace {

// Turns a browser key event into the scan code, base character and typed text of a key press. The
// physical key comes from a table search on the code name, the typed character separately from the
// key string and the modifiers, and deliver_browser_key joins both into one KeyDownEvent and
// passes it on. An unknown code name yields scan 0, which no table row uses, so callers can test
// for it. Nothing is kept between calls.
struct CodeRow {
    const char* code;
    // Not unique: Enter and NumpadEnter both have 0x1C and differ in extended, while NumLock and
    // Pause agree in both fields.
    uint8_t scan;
    bool extended;
    // 0 for keys without a character and for the keypad digits and decimal key, whose meaning
    // depends on Num Lock.
    uint8_t base;
};

// KeyboardEvent.code names (the physical key of a US keyboard) with their set-1 scan codes.
constexpr CodeRow CODE_TABLE[] = {
    {"Escape", 0x01, false, 27},
    {"Digit1", 0x02, false, '1'},
    {"Digit2", 0x03, false, '2'},
    {"Digit3", 0x04, false, '3'},
    {"Digit4", 0x05, false, '4'},
    {"Digit5", 0x06, false, '5'},
    {"Digit6", 0x07, false, '6'},
    {"Digit7", 0x08, false, '7'},
    {"Digit8", 0x09, false, '8'},
    {"Digit9", 0x0A, false, '9'},
    {"Digit0", 0x0B, false, '0'},
    {"Minus", 0x0C, false, '-'},
    {"Equal", 0x0D, false, '='},
    {"Backspace", 0x0E, false, 8},
    {"Tab", 0x0F, false, 9},
    {"KeyQ", 0x10, false, 'Q'},
    {"KeyW", 0x11, false, 'W'},
    {"KeyE", 0x12, false, 'E'},
    {"KeyR", 0x13, false, 'R'},
    {"KeyT", 0x14, false, 'T'},
    {"KeyY", 0x15, false, 'Y'},
    {"KeyU", 0x16, false, 'U'},
    {"KeyI", 0x17, false, 'I'},
    {"KeyO", 0x18, false, 'O'},
    {"KeyP", 0x19, false, 'P'},
    {"BracketLeft", 0x1A, false, '['},
    {"BracketRight", 0x1B, false, ']'},
    {"Enter", 0x1C, false, 13},
    {"ControlLeft", 0x1D, false, 0},
    {"KeyA", 0x1E, false, 'A'},
    {"KeyS", 0x1F, false, 'S'},
    {"KeyD", 0x20, false, 'D'},
    {"KeyF", 0x21, false, 'F'},
    {"KeyG", 0x22, false, 'G'},
    {"KeyH", 0x23, false, 'H'},
    {"KeyJ", 0x24, false, 'J'},
    {"KeyK", 0x25, false, 'K'},
    {"KeyL", 0x26, false, 'L'},
    {"Semicolon", 0x27, false, ';'},
    {"Quote", 0x28, false, '\''},
    {"Backquote", 0x29, false, '`'},
    {"ShiftLeft", 0x2A, false, 0},
    {"Backslash", 0x2B, false, '\\'},
    {"KeyZ", 0x2C, false, 'Z'},
    {"KeyX", 0x2D, false, 'X'},
    {"KeyC", 0x2E, false, 'C'},
    {"KeyV", 0x2F, false, 'V'},
    {"KeyB", 0x30, false, 'B'},
    {"KeyN", 0x31, false, 'N'},
    {"KeyM", 0x32, false, 'M'},
    {"Comma", 0x33, false, ','},
    {"Period", 0x34, false, '.'},
    {"Slash", 0x35, false, '/'},
    {"ShiftRight", 0x36, false, 0},
    {"NumpadMultiply", 0x37, false, '*'},
    {"AltLeft", 0x38, false, 0},
    {"Space", 0x39, false, ' '},
    {"CapsLock", 0x3A, false, 0},
    {"F1", 0x3B, false, 0},
    {"F2", 0x3C, false, 0},
    {"F3", 0x3D, false, 0},
    {"F4", 0x3E, false, 0},
    {"F5", 0x3F, false, 0},
    {"F6", 0x40, false, 0},
    {"F7", 0x41, false, 0},
    {"F8", 0x42, false, 0},
    {"F9", 0x43, false, 0},
    {"F10", 0x44, false, 0},
    {"NumLock", 0x45, false, 0},
    {"ScrollLock", 0x46, false, 0},
    {"Numpad7", 0x47, false, 0},
    {"Numpad8", 0x48, false, 0},
    {"Numpad9", 0x49, false, 0},
    {"NumpadSubtract", 0x4A, false, '-'},
    {"Numpad4", 0x4B, false, 0},
    {"Numpad5", 0x4C, false, 0},
    {"Numpad6", 0x4D, false, 0},
    {"NumpadAdd", 0x4E, false, '+'},
    {"Numpad1", 0x4F, false, 0},
    {"Numpad2", 0x50, false, 0},
    {"Numpad3", 0x51, false, 0},
    {"Numpad0", 0x52, false, 0},
    {"NumpadDecimal", 0x53, false, 0},
    {"IntlBackslash", 0x56, false, '<'},
    {"F11", 0x57, false, 0},
    {"F12", 0x58, false, 0},
    {"Pause", 0x45, false, 0},
    {"NumpadEnter", 0x1C, true, 13},
    {"ControlRight", 0x1D, true, 0},
    {"NumpadDivide", 0x35, true, '/'},
    {"PrintScreen", 0x37, true, 0},
    {"AltRight", 0x38, true, 0},
    {"Home", 0x47, true, 0},
    {"ArrowUp", 0x48, true, 0},
    {"PageUp", 0x49, true, 0},
    {"ArrowLeft", 0x4B, true, 0},
    {"ArrowRight", 0x4D, true, 0},
    {"End", 0x4F, true, 0},
    {"ArrowDown", 0x50, true, 0},
    {"PageDown", 0x51, true, 0},
    {"Insert", 0x52, true, 0},
    {"Delete", 0x53, true, 0},
    {"MetaLeft", 0x5B, true, 0},
    {"MetaRight", 0x5C, true, 0},
    {"ContextMenu", 0x5D, true, 0},
};

// Left and right Alt share a kind, as do both Enter keys, so code that acts on the kind need not
// tell them apart.
KeyKind kind_of(const char* code) {
    if (std::strcmp(code, "F10") == 0) return KeyKind::f10;
    if (std::strcmp(code, "AltLeft") == 0 || std::strcmp(code, "AltRight") == 0) return KeyKind::alt;
    if (std::strcmp(code, "Enter") == 0 || std::strcmp(code, "NumpadEnter") == 0) return KeyKind::enter;
    return KeyKind::other;
}

struct NamedKey {
    const char* name;
    char32_t c;
};
constexpr NamedKey NAMED_TEXT[] = {{"Enter", 13}, {"Tab", 9}, {"Backspace", 8}, {"Escape", 27}};

}  // namespace

// A linear search by exact, case-sensitive name; the names in the table are unique, so the first
// match is the only one.
BrowserKey browser_key(const char* code) {
    if (!code) return {};
    for (const CodeRow& row : CODE_TABLE)
        if (std::strcmp(row.code, code) == 0) return {row.scan, row.extended, row.base, kind_of(code)};
    return {};
}

// Adds 0x100 for extended keys, so ArrowUp gives 0x148 while Numpad8 gives 0x48.
int32_t browser_event_scan(const char* code) {
    // Must come before the lookup, whose row for Pause would give 0x45, the result for NumLock.
    if (code && std::strcmp(code, "Pause") == 0) return 0x145;  // shares its last byte with Num Lock
    const BrowserKey k = browser_key(code);
    return k.scan == 0 ? 0 : k.scan + (k.extended ? 0x100 : 0);
}

int browser_key_text(const char* key, KeyModifiers modifiers, char32_t* chars, int max) {
    if (!key || max <= 0) return 0;
    for (const NamedKey& named : NAMED_TEXT)
        if (std::strcmp(named.name, key) == 0) {
            chars[0] = named.c;
            return 1;
        }
    char32_t decoded[2];
    const int length = static_cast<int>(std::strlen(key));
    // A UTF-8 character takes at most four bytes, so longer strings are names. Room for two
    // characters lets a short name such as F1 decode to two and be refused instead of typing F.
    if (length == 0 || length > 4 || decode_utf8(key, length, decoded, 2) != 1) return 0;
    char32_t c = decoded[0];
    // A control character, as the desktop's text of a key typed with Ctrl.
    if ((modifiers & MOD_CTRL) && !(modifiers & MOD_ALT)) {
        // Lower case is raised first so that both cases give the same code: a (97) becomes A (65),
        // then 1. Characters outside @ to _, such as digits, stay as they are.
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c >= '@' && c <= '_') c &= 0x1F;
    }
    chars[0] = c;
    return 1;
}

bool deliver_browser_key(const char* code, const char* key, KeyModifiers modifiers, bool repeat, bool active) {
    (void)repeat;  // an auto-repeat is a key press like the first: the desktop sends both alike
    const BrowserKey k = browser_key(code);
    char32_t chars[1];
    // Text and scan code are independent: an unknown code name still delivers the typed character,
    // with scan 0.
    const int count = browser_key_text(key, modifiers, chars, 1);
    KeyDownEvent down{};
    down.key = k.scan;
    down.kind = k.kind;
    down.scan = k.scan;
    down.repeat = 1;
    down.modifiers = modifiers | (k.extended ? MOD_EXTENDED : 0);
    // This field gets one byte, so a character above 0xFF, such as the euro sign U+20AC, leaves it
    // 0 and travels in chars only. With count 0, chars is unset and must not be read.
    down.produced = count == 1 && chars[0] <= 0xFF ? static_cast<uint8_t>(chars[0]) : 0;
    down.base = k.base;
    return deliver_key_press(down, chars, count, active);
}

}  // namespace pscreen
