// Terminal byte sequences to key codes. The extended codes come from the same tables as the
// window's key-downs, through the key's PC scan code and modifiers.
#include "input/terminal_keys.h"

#include "input/key_translate.h"

namespace pscreen {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr TerminalKey MORE{0, 0};

struct SequenceKey {
    uint8_t scan;
    bool enhanced;  // sent with the E0 prefix on a PC keyboard
};
constexpr SequenceKey NO_KEY{0, false};

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4).
KeyModifiers modifiers_from_parameter(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    KeyModifiers m = 0;
    if (bits & 1) m |= MOD_SHIFT;
    if (bits & 2) m |= MOD_LEFT_ALT;
    if (bits & 4) m |= MOD_LEFT_CTRL;
    return m;
}

// The key of a sequence ending in a letter: ESC [ A, ESC O P, ESC [ 1 ; 5 A.
SequenceKey letter_key(uint8_t final_byte) {
    switch (final_byte) {
        case 'A': return {0x48, true};   // Up
        case 'B': return {0x50, true};   // Down
        case 'C': return {0x4D, true};   // Right
        case 'D': return {0x4B, true};   // Left
        case 'H': return {0x47, true};   // Home
        case 'F': return {0x4F, true};   // End
        case 'E': return {0x4C, false};  // keypad 5
        case 'P': return {0x3B, false};  // F1
        case 'Q': return {0x3C, false};  // F2
        case 'R': return {0x3D, false};  // F3
        case 'S': return {0x3E, false};  // F4
        default: return NO_KEY;
    }
}

// The key of a sequence ESC [ n ~.
// clang-format off
SequenceKey tilde_key(int n) {
    switch (n) {
        case 1: case 7: return {0x47, true};  // Home
        case 2: return {0x52, true};          // Insert
        case 3: return {0x53, true};          // Delete
        case 4: case 8: return {0x4F, true};  // End
        case 5: return {0x49, true};          // Page Up
        case 6: return {0x51, true};          // Page Down
        case 11: case 12: case 13: case 14: case 15: return {static_cast<uint8_t>(0x3B + n - 11), false};  // F1-F5
        case 17: case 18: case 19: case 20: case 21: return {static_cast<uint8_t>(0x40 + n - 17), false};  // F6-F10
        case 23: return {0x57, false};  // F11
        case 24: return {0x58, false};  // F12
        default: return NO_KEY;
    }
}
// clang-format on

KeyCode code_of(SequenceKey key, KeyModifiers modifiers) {
    if (key.scan == 0) return 0;
    const KeyCode code = translate_key_down(0, key.scan, 0, modifiers | (key.enhanced ? MOD_EXTENDED : 0));
    return code > 255 ? code : 0;
}

// ESC [ ... or ESC O ...; bytes[0] is ESC and bytes[1] the introducer.
TerminalKey decode_sequence(const uint8_t* bytes, size_t n, bool complete) {
    const bool ss3 = bytes[1] == 'O';
    size_t i = 2;
    // The Linux console sends F1-F5 as ESC [ [ A..E.
    if (!ss3 && i < n && bytes[i] == '[') {
        if (i + 1 >= n) return complete ? TerminalKey{ESC, 1} : MORE;
        const uint8_t f = bytes[i + 1];
        return {f >= 'A' && f <= 'E' ? code_of({static_cast<uint8_t>(0x3B + f - 'A'), false}, 0) : 0, i + 2};
    }
    int parameters[2] = {0, 0};
    int count = 0;
    for (; i < n; ++i) {
        const uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (count == 0) count = 1;
            int& p = parameters[count - 1 < 2 ? count - 1 : 1];
            if (p < 1000) p = p * 10 + (b - '0');
        } else if (b == ';') {
            count = count == 0 ? 2 : count + 1;
        } else if (b >= 0x40 && b <= 0x7E) {
            KeyModifiers modifiers = modifiers_from_parameter(count >= 2 ? parameters[1] : 0);
            if (b == 'Z') return {code_of({0x0F, false}, modifiers | MOD_SHIFT), i + 1};  // Shift+Tab
            const SequenceKey key = b == '~' ? tilde_key(parameters[0]) : letter_key(b);
            return {code_of(key, modifiers), i + 1};
        } else {
            return {ESC, 1};  // not a key sequence: the Escape key, then the bytes as typed
        }
    }
    return complete ? TerminalKey{ESC, 1} : MORE;
}

// One UTF-8 character as code page 437; '?' for a malformed or cut-short one.
TerminalKey decode_utf8(const uint8_t* bytes, size_t n, bool complete) {
    const uint8_t lead = bytes[0];
    size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07;
    else return {'?', 1};
    for (size_t i = 1; i < length; ++i) {
        if (i >= n) return complete ? TerminalKey{'?', i} : MORE;
        if ((bytes[i] & 0xC0) != 0x80) return {'?', i};
        c = c << 6 | (bytes[i] & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {'?', length};
    return {unicode_to_cp437(c), length};
}

}  // namespace

TerminalKey terminal_key_decode(const uint8_t* bytes, size_t n, bool complete) {
    if (!bytes || n == 0) return {0, 0};
    const uint8_t b = bytes[0];
    if (b == ESC) {
        if (n == 1) return complete ? TerminalKey{ESC, 1} : MORE;
        if (bytes[1] == '[' || bytes[1] == 'O') return decode_sequence(bytes, n, complete);
        return {ESC, 1};
    }
    if (b == '\n' || b == '\r') return {13, 1};
    if (b == 0x7F) return {8, 1};
    if (b == 0) return {code_of({0x03, false}, MOD_LEFT_CTRL), 1};  // Ctrl+@, as Ctrl+2 on a PC
    if (b < 0x80) return {b, 1};
    return decode_utf8(bytes, n, complete);
}

}  // namespace pscreen
