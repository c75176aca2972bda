// Translation of window key events and close requests into key codes. The window layers reduce
// their platform's events to this model and call these rules on the update thread, with the
// presentation lock held.
#pragma once

#include <cstdint>

#include "input/key_queue.h"

// KeyModifiers bits.
inline constexpr uint32_t MOD_RIGHT_ALT = 0x0001;
inline constexpr uint32_t MOD_LEFT_ALT = 0x0002;
inline constexpr uint32_t MOD_RIGHT_CTRL = 0x0004;
inline constexpr uint32_t MOD_LEFT_CTRL = 0x0008;
inline constexpr uint32_t MOD_SHIFT = 0x0010;
inline constexpr uint32_t MOD_EXTENDED = 0x0100;
inline constexpr uint32_t MOD_ALT = MOD_RIGHT_ALT | MOD_LEFT_ALT;
inline constexpr uint32_t MOD_CTRL = MOD_RIGHT_CTRL | MOD_LEFT_CTRL;
using KeyModifiers = uint32_t;

// What the platform tells about the key itself, beyond its scan code.
enum class KeyKind : uint8_t { other, f10, alt, enter };

struct KeyDownEvent {
    uint32_t key;          // the platform's key identity (virtual key or keysym); informative
    KeyKind kind;          // F10, an Alt key, an Enter key, or any other
    uint8_t scan;          // PC set-1 scan code without the E0 prefix
    uint16_t repeat;       // presses this event stands for
    KeyModifiers modifiers;  // with MOD_EXTENDED for E0 keys
    uint8_t produced;      // the single character produced in the event's state (8-bit set), else 0
    uint8_t base;          // the character of the key with no modifier (upper case for letters), else 0
};

inline constexpr int SCAN_KEY_ROWS = 89;
inline constexpr int ENHANCED_KEY_ROWS = 12;
// Rows: plain, shift, ctrl, alt. Entries above 255 stand for extended codes.
extern const uint16_t SCAN_KEY_TABLE[SCAN_KEY_ROWS][4];
// Rows: scan, plain, shift, ctrl, alt.
extern const uint16_t ENHANCED_KEY_TABLE[ENHANCED_KEY_ROWS][5];

// The base character with the case of ASCII letters exchanged.
uint8_t swapped_base(uint8_t base);

// The code for a key-down, or -1 for none. Pure: consults only its arguments and the tables.
KeyCode translate_key_down(uint8_t produced, uint8_t scan, uint8_t base, KeyModifiers modifiers);

// A plain key-down: queues an extended code repeat times. True when fully handled (F10, Alt keys,
// KEY_WINDOW_CLOSE), so the window system's own processing must not run.
bool on_key_down(const KeyDownEvent& event);

// What a system key-down (Alt without Ctrl, or F10) asks of the window layer.
enum class SystemKeyResult { default_processing, handled, switch_request };
// A system key-down: ignored while inactive, Alt+Enter is a switch request, else as on_key_down.
SystemKeyResult on_system_key_down(const KeyDownEvent& event, bool active);

// A character event: code page 437 byte queued repeat times. Always goes on to default processing
// (returns false); characters above 255 queue nothing.
bool on_character(uint32_t cp437_or_over, uint16_t repeat);

// A close request: queues KEY_WINDOW_CLOSE once; always fully handled.
bool on_close_request();

// Code page 437 byte for a Unicode character; '?' where code page 437 has none. NUL stays 0.
uint8_t unicode_to_cp437(char32_t c);
// Code page 437 byte for a Windows-1252 byte; '?' where code page 437 has none.
uint8_t cp1252_to_cp437(uint8_t c);
