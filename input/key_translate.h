// Translation of window key events and close requests into key codes. The window
// layers reduce their platform's events to this model and call these rules on the update thread,
// with the presentation lock held (key_push takes no lock). The rules are platform-neutral: what
// depends on the keyboard layout (the produced and base characters, the kind of key, dead keys)
// arrives in the event, filled in by the window layer.
#pragma once

#include <cstdint>

#include "screen/cp437.h"
#include "screen/presentation.h"

namespace pscreen {

// KeyModifiers bits, from the keyboard state as of the event. The translation tests groups only:
// Alt is either Alt bit, Ctrl either Ctrl bit.
inline constexpr uint32_t MOD_RIGHT_ALT = 0x0001;
inline constexpr uint32_t MOD_LEFT_ALT = 0x0002;
inline constexpr uint32_t MOD_RIGHT_CTRL = 0x0004;
inline constexpr uint32_t MOD_LEFT_CTRL = 0x0008;
inline constexpr uint32_t MOD_SHIFT = 0x0010;
inline constexpr uint32_t MOD_EXTENDED = 0x0100;
inline constexpr uint32_t MOD_ALT = MOD_RIGHT_ALT | MOD_LEFT_ALT;
inline constexpr uint32_t MOD_CTRL = MOD_RIGHT_CTRL | MOD_LEFT_CTRL;
using KeyModifiers = uint32_t;

// What the platform tells about the key itself, beyond its scan code: F10 and the Alt keys (either
// side, AltGr included) withhold default processing; Enter (either Enter key) with Alt held is the
// switch request.
enum class KeyKind : uint8_t { other, f10, alt, enter };

struct KeyDownEvent {
    uint32_t key;            // the platform's key identity (virtual key or keysym); informative
    KeyKind kind;            // F10, an Alt key, an Enter key, or any other
    uint8_t scan;            // PC set-1 scan code without the E0 prefix
    uint16_t repeat;         // presses this event stands for
    KeyModifiers modifiers;  // with MOD_EXTENDED for E0 keys
    uint8_t produced;        // the single character produced in the event's state (8-bit set), else 0
    uint8_t base;            // the character of the key with no modifier (upper case for letters), else 0
};

inline constexpr int SCAN_KEY_ROWS = 89;
inline constexpr int ENHANCED_KEY_ROWS = 12;
// Indexed by scan code 0..88; columns plain, shift, ctrl, alt. An entry above 255 stands for the
// extended code entry | 0xFF; entries of 255 or less never yield a code and are stored as 0.
// Alt+7 and Alt+8 are 0x7E00 and 0x7F00, distinct from Alt+minus (0x8200) and Alt+equals (0x8300).
extern const uint16_t SCAN_KEY_TABLE[SCAN_KEY_ROWS][4];
// E0 keys, searched in order; columns scan, plain, shift, ctrl, alt. A 0 entry yields no code.
extern const uint16_t ENHANCED_KEY_TABLE[ENHANCED_KEY_ROWS][5];

// The base character with the case of ASCII letters exchanged.
uint8_t swapped_base(uint8_t base);

// The code for a key-down, or -1 for none. Pure: consults only its arguments and the tables.
// The key is identified by its base character, which the window layer looks up in the keyboard
// layout. Results of 255 or less are characters, which key-downs do not queue.
KeyCode translate_key_down(uint8_t produced, uint8_t scan, uint8_t base, KeyModifiers modifiers);

// A plain key-down: queues its translation repeat times when that is an extended code (above 255).
// True when fully handled (F10, Alt keys, KEY_WINDOW_CLOSE), so the window system's own processing
// (menu activation, closing on Alt+F4) must not run.
bool on_key_down(const KeyDownEvent& event);

// What a system key-down (Alt without Ctrl, or F10) asks of the window layer.
enum class SystemKeyResult { default_processing, handled, switch_request };
// A system key-down (the window system's split: F10, or Alt held without Ctrl): default processing
// and nothing queued while inactive; Enter with Alt is a switch request (fully handled by the
// window layer, nothing queued); else as on_key_down, handled or default processing.
SystemKeyResult on_system_key_down(const KeyDownEvent& event, bool active);

// A character event, already converted to code page 437 by the window layer (a code above 255 is
// passed through unconverted): the byte is queued repeat times, NUL included; above 255 queues
// nothing. Always goes on to default processing (returns false). System character events (typed
// with Alt held and Ctrl not) must not be passed here: they queue nothing.
bool on_character(uint32_t cp437_or_over, uint16_t repeat);
// on_character for a character in Windows-1252 (the Windows ANSI character events): above 255
// queues nothing, else converted with cp1252_to_cp437. Returns false.
bool on_cp1252_character(uint32_t code, uint16_t repeat);
// on_character for a Unicode character (what X11 delivers), converted with unicode_to_cp437.
// Returns false.
bool on_unicode_character(char32_t c, uint16_t repeat);

// A close request: queues KEY_WINDOW_CLOSE once; always fully handled.
bool on_close_request();

}  // namespace pscreen
