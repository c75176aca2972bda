// Translation of key-down events, character events and close requests into key codes.
// Platform-neutral: the window layers reduce their events to KeyDownEvent and call these rules on
// the update thread with the presentation lock held; key_push relies on that lock.
#include "input/key_translate.h"

#include "screen/key_events.h"

namespace pscreen {

// Rows indexed by scan code 0x00..0x58; columns plain, shift, ctrl, alt. 0 stands for "no code"
// (an entry of 255 or less, which never yields a code). Alt+7 and Alt+8 carry the PC codes 0x7E00
// and 0x7F00, not 0x8200 and 0x8300, which are Alt+minus's and Alt+equals's.
const uint16_t SCAN_KEY_TABLE[SCAN_KEY_ROWS][4] = {
    {0x0000, 0x0000, 0x0000, 0x0000},  // 00
    {0x0000, 0x0000, 0x0000, 0x0100},  // 01 Esc
    {0x0000, 0x0000, 0x0000, 0x7800},  // 02 1
    {0x0000, 0x0000, 0x0300, 0x7900},  // 03 2
    {0x0000, 0x0000, 0x0000, 0x7A00},  // 04 3
    {0x0000, 0x0000, 0x0000, 0x7B00},  // 05 4
    {0x0000, 0x0000, 0x0000, 0x7C00},  // 06 5
    {0x0000, 0x0000, 0x0000, 0x7D00},  // 07 6
    {0x0000, 0x0000, 0x0000, 0x7E00},  // 08 7 (0x7E00, not Alt+minus's 0x8200)
    {0x0000, 0x0000, 0x0000, 0x7F00},  // 09 8 (0x7F00, not Alt+equals's 0x8300)
    {0x0000, 0x0000, 0x0000, 0x8000},  // 0A 9
    {0x0000, 0x0000, 0x0000, 0x8100},  // 0B 0
    {0x0000, 0x0000, 0x0000, 0x8200},  // 0C minus
    {0x0000, 0x0000, 0x0000, 0x8300},  // 0D equals
    {0x0000, 0x0000, 0x0000, 0xE000},  // 0E Backspace
    {0x0000, 0x0F00, 0x9400, 0x0F00},  // 0F Tab
    {0x0000, 0x0000, 0x0000, 0x1000},  // 10 Q
    {0x0000, 0x0000, 0x0000, 0x1100},  // 11 W
    {0x0000, 0x0000, 0x0000, 0x1200},  // 12 E
    {0x0000, 0x0000, 0x0000, 0x1300},  // 13 R
    {0x0000, 0x0000, 0x0000, 0x1400},  // 14 T
    {0x0000, 0x0000, 0x0000, 0x1500},  // 15 Y
    {0x0000, 0x0000, 0x0000, 0x1600},  // 16 U
    {0x0000, 0x0000, 0x0000, 0x1700},  // 17 I
    {0x0000, 0x0000, 0x0000, 0x1800},  // 18 O
    {0x0000, 0x0000, 0x0000, 0x1900},  // 19 P
    {0x0000, 0x0000, 0x0000, 0x1A00},  // 1A [
    {0x0000, 0x0000, 0x0000, 0x1B00},  // 1B ]
    {0x0000, 0x0000, 0x0000, 0x1C00},  // 1C Enter
    {0x0000, 0x0000, 0x0000, 0x0000},  // 1D Ctrl
    {0x0000, 0x0000, 0x0000, 0x1E00},  // 1E A
    {0x0000, 0x0000, 0x0000, 0x1F00},  // 1F S
    {0x0000, 0x0000, 0x0000, 0x2000},  // 20 D
    {0x0000, 0x0000, 0x0000, 0x2100},  // 21 F
    {0x0000, 0x0000, 0x0000, 0x2200},  // 22 G
    {0x0000, 0x0000, 0x0000, 0x2300},  // 23 H
    {0x0000, 0x0000, 0x0000, 0x2400},  // 24 J
    {0x0000, 0x0000, 0x0000, 0x2500},  // 25 K
    {0x0000, 0x0000, 0x0000, 0x2600},  // 26 L
    {0x0000, 0x0000, 0x0000, 0x2700},  // 27 ;
    {0x0000, 0x0000, 0x0000, 0x2800},  // 28 '
    {0x0000, 0x0000, 0x0000, 0x2900},  // 29 `
    {0x0000, 0x0000, 0x0000, 0x0000},  // 2A left Shift
    {0x0000, 0x0000, 0x0000, 0x0000},  // 2B backslash
    {0x0000, 0x0000, 0x0000, 0x2C00},  // 2C Z
    {0x0000, 0x0000, 0x0000, 0x2D00},  // 2D X
    {0x0000, 0x0000, 0x0000, 0x2E00},  // 2E C
    {0x0000, 0x0000, 0x0000, 0x2F00},  // 2F V
    {0x0000, 0x0000, 0x0000, 0x3000},  // 30 B
    {0x0000, 0x0000, 0x0000, 0x3100},  // 31 N
    {0x0000, 0x0000, 0x0000, 0x3200},  // 32 M
    {0x0000, 0x0000, 0x0000, 0x3300},  // 33 ,
    {0x0000, 0x0000, 0x0000, 0x3400},  // 34 .
    {0x0000, 0x0000, 0x0000, 0x3500},  // 35 /
    {0x0000, 0x0000, 0x0000, 0x0000},  // 36 right Shift
    {0x0000, 0x0000, 0x0000, 0x0000},  // 37 keypad *
    {0x0000, 0x0000, 0x0000, 0x0000},  // 38 Alt
    {0x0000, 0x0000, 0x0000, 0x0000},  // 39 Space
    {0x0000, 0x0000, 0x0000, 0x0000},  // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // 44 F10
    {0x0000, 0x0000, 0x0000, 0x0000},  // 45 Num Lock
    {0x0000, 0x0000, 0x0000, 0x0000},  // 46 Scroll Lock
    {0x4700, 0x0000, 0x7700, 0x0000},  // 47 keypad 7 / Home
    {0x4800, 0x0000, 0x8D00, 0x0000},  // 48 keypad 8 / Up
    {0x4900, 0x0000, 0x8400, 0x0000},  // 49 keypad 9 / Page Up
    {0x0000, 0x0000, 0x0000, 0x0000},  // 4A keypad minus
    {0x4B00, 0x0000, 0x7300, 0x0000},  // 4B keypad 4 / Left
    {0x4C00, 0x0000, 0x8F00, 0x4C00},  // 4C keypad 5
    {0x4D00, 0x0000, 0x7400, 0x0000},  // 4D keypad 6 / Right
    {0x0000, 0x0000, 0x0000, 0x0000},  // 4E keypad plus
    {0x4F00, 0x0000, 0x7500, 0x0000},  // 4F keypad 1 / End
    {0x5000, 0x0000, 0x9100, 0x0000},  // 50 keypad 2 / Down
    {0x5100, 0x0000, 0x7600, 0x0000},  // 51 keypad 3 / Page Down
    {0x5200, 0x0000, 0x9200, 0x0000},  // 52 keypad 0 / Insert
    {0x5300, 0x0000, 0x9300, 0x0000},  // 53 keypad period / Delete
    {0x0000, 0x0000, 0x0000, 0x0000},  // 54
    {0x0000, 0x0000, 0x0000, 0x0000},  // 55
    {0x0000, 0x0000, 0x0000, 0x0000},  // 56
    {0x8500, 0x8700, 0x8900, 0x8B00},  // 57 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // 58 F12
};

// Keys sent with the E0 prefix, searched in this order; columns scan, plain, shift, ctrl, alt.
const uint16_t ENHANCED_KEY_TABLE[ENHANCED_KEY_ROWS][5] = {
    {0x1C, 0x000D, 0x000D, 0x000A, 0xA600},  // keypad Enter
    {0x35, 0x002F, 0x003F, 0x9500, 0xA400},  // keypad slash
    {0x47, 0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x48, 0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x49, 0x4900, 0x4900, 0x8400, 0x9900},  // Page Up
    {0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x50, 0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x51, 0x5100, 0x5100, 0x7600, 0xA100},  // Page Down
    {0x52, 0x5200, 0x5200, 0x9200, 0xA200},  // Insert
    {0x53, 0x5300, 0x5300, 0x9300, 0xA300},  // Delete
};

namespace {

// Columns of both tables, counted from the first entry after the scan column.
enum Column { PLAIN = 0, SHIFT = 1, CTRL = 2, ALT = 3 };

// The first modifier group present, in the order Alt, Ctrl, Shift.
Column column_of(KeyModifiers modifiers) {
    if (modifiers & MOD_ALT) return ALT;
    if (modifiers & MOD_CTRL) return CTRL;
    if (modifiers & MOD_SHIFT) return SHIFT;
    return PLAIN;
}

// The code an entry above 255 stands for: the entry with its low byte set to 255.
KeyCode extended_code(uint16_t entry) { return static_cast<KeyCode>(entry | 0x00FF); }

bool fully_handled(const KeyDownEvent& event, KeyCode code) {
    return event.kind == KeyKind::f10 || event.kind == KeyKind::alt || code == KEY_WINDOW_CLOSE;
}

}  // namespace

uint8_t swapped_base(uint8_t base) {
    if (base >= 'A' && base <= 'Z') return static_cast<uint8_t>(base + ('a' - 'A'));
    if (base >= 'a' && base <= 'z') return static_cast<uint8_t>(base - ('a' - 'A'));
    return base;
}

KeyCode translate_key_down(uint8_t produced, uint8_t scan, uint8_t base, KeyModifiers modifiers) {
    const Column column = column_of(modifiers);

    // Enhanced case: an E0 key that produces no character.
    if (produced == 0 && (modifiers & MOD_EXTENDED)) {
        for (const auto& row : ENHANCED_KEY_TABLE) {
            if (row[0] != scan) continue;
            const uint16_t entry = row[1 + column];
            if (entry == 0) return -1;
            return entry > 255 ? extended_code(entry) : static_cast<KeyCode>(entry);
        }
        return -1;
    }

    // Scan-code case.
    const KeyCode produced_or_none = produced != 0 ? produced : -1;
    if (scan >= SCAN_KEY_ROWS) return produced_or_none;
    if (column == PLAIN && produced != 0) return produced;
    const uint16_t entry = SCAN_KEY_TABLE[scan][column];
    if (entry > 255 && (produced == base || produced == swapped_base(base))) return extended_code(entry);
    return produced_or_none;
}

bool on_key_down(const KeyDownEvent& event) {
    const KeyCode code = translate_key_down(event.produced, event.scan, event.base, event.modifiers);
    // Characters (255 or less) reach the queue through the character events only.
    if (code > 255)
        for (uint16_t i = 0; i < event.repeat; ++i) key_push(code);
    return fully_handled(event, code);
}

SystemKeyResult on_system_key_down(const KeyDownEvent& event, bool active) {
    if (!active) return SystemKeyResult::default_processing;
    if (event.kind == KeyKind::enter && (event.modifiers & MOD_ALT)) return SystemKeyResult::switch_request;
    return on_key_down(event) ? SystemKeyResult::handled : SystemKeyResult::default_processing;
}

bool on_character(uint32_t cp437_or_over, uint16_t repeat) {
    if (cp437_or_over > 255) return false;
    for (uint16_t i = 0; i < repeat; ++i) key_push(static_cast<KeyCode>(cp437_or_over));
    return false;
}

bool on_cp1252_character(uint32_t code, uint16_t repeat) {
    if (code > 255) return false;
    return on_character(cp1252_to_cp437(static_cast<uint8_t>(code)), repeat);
}

bool on_unicode_character(char32_t c, uint16_t repeat) { return on_character(unicode_to_cp437(c), repeat); }

bool on_close_request() {
    key_events_end_codes();  // the close belongs to no key
    key_push(KEY_WINDOW_CLOSE);
    return true;
}

}  // namespace pscreen
